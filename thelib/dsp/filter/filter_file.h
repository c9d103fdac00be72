#pragma once

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/filter/basic_filter.h"

// The fields of a filter file; docs/formats/filter-files.md has the layouts.

namespace korvane {

static_assert(std::endian::native == std::endian::little, "fields go to the file as they lie in memory");

/// The magic and the kind byte.
inline constexpr std::size_t kFilterSignatureSize = 4;
inline constexpr std::size_t kFilterMagicSize = 3;

constexpr std::string_view FilterSignature(FilterKind kind) {
  if (kind == FilterKind::kIir) return "IIR\x01";
  return kind == FilterKind::kWindowFir ? "FIR\x01" : "FIR\x02";
}

class FilterFileWriter {
 public:
  explicit FilterFileWriter(FilterKind kind) : bytes_(FilterSignature(kind)) {}

  template <typename... Fields>
  void Write(const Fields&... fields) {
    (bytes_.append(reinterpret_cast<const char*>(&fields), sizeof fields), ...);
  }
  void WriteCount(std::size_t count) { Write(static_cast<std::int32_t>(count)); }
  template <typename List>
  void WriteList(const List& values) {
    for (const auto& value : values) Write(value);
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

/// Each read fails if the bytes run out or a real number is not finite.
class FilterFileReader {
 public:
  /// `fields` is what follows the signature.
  explicit FilterFileReader(std::string_view fields) : rest_(fields) {}

  template <typename... Fields>
  [[nodiscard]] bool Read(Fields&... fields) {
    return (ReadField(fields) && ...);
  }

  /// Also fails, before it allocates, for a count outside 1 to `most`.
  template <typename Value>
  [[nodiscard]] bool ReadList(std::int32_t count, std::size_t most, std::vector<Value>& values) {
    if (count < 1 || static_cast<std::size_t>(count) > most) return false;
    values.resize(static_cast<std::size_t>(count));
    for (Value& value : values) {
      if (!ReadField(value)) return false;
    }
    return true;
  }

 private:
  template <typename Field>
  bool ReadField(Field& field) {
    if (rest_.size() < sizeof field) return false;
    std::memcpy(&field, rest_.data(), sizeof field);
    rest_.remove_prefix(sizeof field);
    if constexpr (std::is_floating_point_v<Field>) return std::isfinite(field);
    return true;
  }

  bool ReadField(std::complex<double>& field) {
    double re = 0, im = 0;
    if (!Read(re, im)) return false;
    field = {re, im};
    return true;
  }

  std::string_view rest_;
};

}  // namespace korvane
