#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace korvane {

/// Rows of a CSV file in the making. Numbers have six decimals and a point, whatever the locale.
class CsvText {
 public:
  void Add(std::string_view text) { size_ += text.copy(Room(text.size()), text.size()); }
  void AddNumber(double value);
  /// Filled with zeros on the left to 15 characters.
  void AddPaddedNumber(double value);
  void AddComma() { Add(","); }
  void EndRow() { Add("\r\n"); }

  std::span<const std::byte> bytes() const { return std::as_bytes(std::span(buffer_).first(size_)); }
  void Clear() { size_ = 0; }

 private:
  char* Room(std::size_t count) {
    if (size_ + count > buffer_.size()) buffer_.resize(2 * (size_ + count));
    return buffer_.data() + size_;
  }

  std::vector<char> buffer_;
  std::size_t size_ = 0;
};

/// Reads a text file line by line, through a buffer. Lines end with LF or CR LF.
class LineReader {
 public:
  /// Goes on at this byte of the file.
  void Seek(std::uint64_t offset);
  /// Where the next line starts.
  std::uint64_t offset() const { return buffer_offset_ + begin_; }

  /// The next line without its end, valid until the next call. Nothing at the end of the file, at an unfinished last
  /// line, at a line longer than `max_length`, and when reading fails.
  std::optional<std::string_view> Next(const File& file, std::size_t max_length);
  /// Whether all reads since the last Seek succeeded.
  const Status& status() const { return status_; }

 private:
  bool Refill(const File& file);

  std::vector<char> buffer_;
  std::uint64_t buffer_offset_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  Status status_;
};

}  // namespace korvane
