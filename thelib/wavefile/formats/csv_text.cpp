#include "wavefile/formats/csv_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace korvane {
namespace {

constexpr int kDecimals = 6;
constexpr std::size_t kPaddedWidth = 15;
/// Sign, digits, point and decimals of the largest double.
constexpr std::size_t kLongestNumber = std::numeric_limits<double>::max_exponent10 + 3 + kDecimals;
constexpr std::size_t kReadBufferBytes = 65536;

}  // namespace

void CsvText::AddNumber(double value) {
  char* const start = Room(kLongestNumber);
  const char* const end = std::to_chars(start, start + kLongestNumber, value, std::chars_format::fixed, kDecimals).ptr;
  size_ += static_cast<std::size_t>(end - start);
}

void CsvText::AddPaddedNumber(double value) {
  const std::size_t start = size_;
  AddNumber(value);
  const std::size_t length = size_ - start;
  if (length >= kPaddedWidth) return;
  char* const field = buffer_.data() + start;
  std::memmove(field + kPaddedWidth - length, field, length);
  std::fill_n(field, kPaddedWidth - length, '0');
  size_ = start + kPaddedWidth;
}

void LineReader::Seek(std::uint64_t offset) {
  buffer_.resize(kReadBufferBytes);
  buffer_offset_ = offset;
  begin_ = end_ = 0;
  status_ = {};
}

bool LineReader::Refill(const File& file) {
  std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
  buffer_offset_ += begin_;
  end_ -= begin_;
  begin_ = 0;
  const auto read = file.ReadAt(buffer_offset_ + end_, std::as_writable_bytes(std::span(buffer_).subspan(end_)));
  if (!read) {
    status_ = read.GetStatus();
    return false;
  }
  end_ += *read;
  return *read > 0;
}

std::optional<std::string_view> LineReader::Next(const File& file, std::size_t max_length) {
  do {
    const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
    const std::size_t line_feed = rest.find('\n');
    if (line_feed == std::string_view::npos) continue;
    std::string_view line = rest.substr(0, line_feed);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > max_length) break;
    begin_ += line_feed + 1;
    return line;
  } while (Refill(file));
  return std::nullopt;
}

}  // namespace korvane
