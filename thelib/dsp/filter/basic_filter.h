#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace korvane {

class FilterFileReader;
class FilterFileWriter;
class FilterListing;

enum class FilterKind : std::int32_t { kNone = 0, kWindowFir = 1, kFreqFir = 2, kIir = 3 };

/// The language of a filter's report and listings.
enum class FilterLanguage : std::int32_t { kEnglish = 0, kChinese = 1 };

/// How a listing prints its numbers: multiplier * value, as by "%<width>.<precision><notation>".
struct ListingFormat {
  int width = 0;
  int precision = 6;
  char notation = 'f';  ///< Anything but 'f' is exponential.
  int multiplier = 1;
};

/// A digital filter: its responses, its file and its texts.
///
/// A filter has no lock, but its const operations change nothing, so any number of threads may share a
/// `std::shared_ptr<const CBasicFilter>`. Until it is designed or loaded it has empty responses, no roots, leaves
/// samples as they are and refuses to be saved.
class CBasicFilter {
 public:
  /// The most samples that a step or impulse response has.
  static constexpr std::size_t kMaxTimeResponse = 4096;

  virtual ~CBasicFilter() = default;

  FilterKind GetKind() const { return kind_; }
  virtual bool IsDesigned() const = 0;

  /// The frequency responses have `points` values from 0 Hz to half the sample rate. IIR filters include that end,
  /// FIR filters stop one step short of it.
  virtual std::vector<double> GetMagnitude(std::size_t points) const = 0;
  /// Never below kFloorDb.
  virtual std::vector<double> GetMagnitudeDb(std::size_t points) const = 0;
  /// Unwrapped, in radians.
  virtual std::vector<double> GetPhase(std::size_t points) const = 0;
  /// In samples.
  virtual std::vector<double> GetGroupDelay(std::size_t points) const = 0;

  std::vector<double> GetStepResponse() const;
  virtual std::vector<double> GetImpulseResponse() const = 0;

  virtual int GetZeroCount() const = 0;
  virtual int GetPoleCount() const = 0;
  /// Nothing if the root search of a FIR filter fails. That search takes seconds for the longest filters.
  virtual std::optional<std::vector<std::complex<double>>> GetZeros() const = 0;
  virtual std::vector<std::complex<double>> GetPoles() const = 0;

  // The next four take `path` as the filter's path whether they succeed or not.

  /// Writes the coefficients as C source text.
  Status ExportCoefficients(const std::filesystem::path& path, const ListingFormat& format);
  /// Writes the zeros, and the poles of an IIR filter, as text.
  Status ExportZeroPole(const std::filesystem::path& path, const ListingFormat& format);
  Status SaveFile(const std::filesystem::path& path);
  /// A file that is refused leaves the design as it was.
  Status LoadFile(const std::filesystem::path& path);

  /// What SaveFile() writes. Two filters with the same bytes have the same design.
  std::string GetBytes() const;
  /// LoadFile() for the bytes of a file; false if they are refused.
  [[nodiscard]] bool LoadBytes(std::string_view bytes);

  /// A few lines that sum up the design, in UTF-8.
  virtual std::string GetReport() const = 0;

  /// Proposes a name such as "fir_lp_kaiser_4", numbered after the files in the folder of `path` that have its
  /// extension. Empty if that folder cannot be listed.
  std::string MakeAutoName(const std::filesystem::path& path) const;

  /// The file name of GetPath().
  std::string GetDisplayName() const { return path_.filename().string(); }
  /// The path of the last save, load or export.
  const std::filesystem::path& GetPath() const { return path_; }

  virtual int GetSampleRate() const = 0;
  int GetNyquist() const { return GetSampleRate() / 2; }
  /// The length of a window-method filter, the order of the others.
  virtual int GetLength() const = 0;
  /// As in dB; -1 for FIR filters.
  virtual int GetStopAttenuation() const { return -1; }

  /// Filters in place. Every call starts from rest; none but a thread's first allocates.
  virtual void FilterDoubles(std::span<double> samples) const = 0;
  /// Results are truncated toward zero; one that does not fit becomes the lowest integer.
  void FilterInts(std::span<std::int32_t> samples) const;

 protected:
  CBasicFilter(FilterKind kind, FilterLanguage language) : kind_(kind), language_(language) {}
  CBasicFilter(const CBasicFilter&) = default;
  CBasicFilter& operator=(const CBasicFilter&) = default;

  FilterLanguage GetLanguage() const { return language_; }

 private:
  /// The fields of the filter file, which follow its signature.
  virtual void WriteFields(FilterFileWriter& file) const = 0;
  /// Takes the design only if all of it is sound, and says whether it did.
  virtual bool ReadFields(FilterFileReader& file) = 0;
  /// The lines of a listing that describe the design.
  virtual std::string DescribeForListing() const = 0;
  virtual void ListCoefficients(FilterListing& listing) const = 0;
  virtual std::string AutoNamePrefix() const = 0;

  /// Takes `path` as the filter's path; fails if there is no design to write there.
  Status BeginWriting(const std::filesystem::path& path);

  FilterKind kind_;
  FilterLanguage language_;
  std::filesystem::path path_;
};

}  // namespace korvane
