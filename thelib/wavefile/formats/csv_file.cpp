#include "wavefile/formats/csv_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

namespace korvane {
namespace {

constexpr double kNanosecondsPerSecond = 1e9;
constexpr std::size_t kFirstLineWidth = 98;
constexpr std::size_t kLongestFirstLine = 109;
constexpr std::size_t kLongestLine = 99;
constexpr std::uint16_t kDoubleBits = 64;
constexpr double kThousand = 1000;

// The older Chinese files are in GBK.
#define GBK_TIME "\xCA\xB1\xBC\xE4(ns)"
#define GBK_MILLIVOLTS ",\xB5\xE7\xD1\xB9(mV)"
#define GBK_SAMPLE ",\xB2\xC9\xD1\xF9\xD6\xB5"
constexpr std::string_view kRateWords[] = {"sample", "\xB2\xC9\xD1\xF9\xC2\xCA"};
constexpr std::string_view kLengthFields[] = {",length,", ",\xB3\xA4\xB6\xC8,"};

struct ColumnHeader {
  std::string_view prefix;
  std::uint16_t channel_count;
  bool thousandths;  ///< The values are whole numbers, to be divided by 1000.
};

/// The first that matches decides.
constexpr ColumnHeader kColumnHeaders[] = {
    {"Time(ns),Vol(V),Vol(V)", 2, false},
    {"Time(ns),Vol(mV),Vol(mV)", 2, true},
    {GBK_TIME GBK_MILLIVOLTS GBK_MILLIVOLTS, 2, true},
    {"Time(ns),Sample,Sample", 2, true},
    {GBK_TIME GBK_SAMPLE GBK_SAMPLE, 2, true},
    {"Time(ns),Vol(V)", 1, false},
    {"Time(ns),Vol(mV)", 1, true},
    {GBK_TIME GBK_MILLIVOLTS, 1, true},
    {"Time(ns),Sample", 1, true},
    {GBK_TIME GBK_SAMPLE, 1, true},
};

/// The number that `text` begins with, or 0. What follows the number stays in `text`.
template <class Number>
Number TakeNumber(std::string_view& text) {
  while (text.starts_with(' ') || text.starts_with('\t')) text.remove_prefix(1);
  if (text.starts_with('+')) text.remove_prefix(1);
  Number value = 0;
  const char* const stop = std::from_chars(text.data(), text.data() + text.size(), value).ptr;
  text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
  return value;
}

/// The same for a double, with a short cut for numbers as we write them. Their digits and the power of ten are exact in
/// a double, so the one division rounds as a full conversion does.
double TakeValue(std::string_view& text) {
  constexpr std::size_t kMostDigits = std::numeric_limits<double>::digits10;
  constexpr std::size_t kDecimals = 6;
  constexpr double kScale = 1e6;
  const bool negative = text.starts_with('-');
  std::size_t at = negative;
  std::uint64_t digits = 0;
  const auto take_digits = [&] {
    const std::size_t start = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) digits = 10 * digits + (text[at] - '0');
    return at - start;
  };
  if (take_digits() > kMostDigits - kDecimals || at == text.size() || text[at++] != '.' || take_digits() != kDecimals ||
      (at < text.size() && text[at] != ',')) {
    return TakeNumber<double>(text);
  }
  text.remove_prefix(at);
  return static_cast<double>(digits) / (negative ? -kScale : kScale);
}

/// Removes the first of the words that `text` begins with.
bool TakeWord(std::string_view& text, std::span<const std::string_view> words) {
  const auto word =
      std::ranges::find_if(words, [&](std::string_view candidate) { return text.starts_with(candidate); });
  if (word != words.end()) text.remove_prefix(word->size());
  return word != words.end();
}

/// False when the line has too few fields to be a row.
bool ParseRow(std::string_view line, bool thousandths, std::span<double> values) {
  for (double& value : values) {
    const std::size_t comma = line.starts_with(',') ? 0 : line.find(',');
    if (comma == std::string_view::npos) return false;
    line.remove_prefix(comma + 1);
    value = thousandths ? static_cast<double>(TakeNumber<std::int64_t>(line)) / kThousand : TakeValue(line);
  }
  return true;
}

bool IsRow(std::string_view line, std::size_t value_count) {
  const std::size_t comma = line.find(',');
  return comma != std::string_view::npos && (value_count == 1 || line.find(',', comma + 1) != std::string_view::npos);
}

}  // namespace

AdvCsvFile::~AdvCsvFile() {
  // Nobody is left to tell of a failure. An unfinished replacement is discarded by the base.
  static_cast<void>(RewriteFirstLine());
}

void AdvCsvFile::AddFirstLine() {
  text_.Add(fmt::format("{:<{}}", fmt::format("sample,{},length,{}", write_rate_, rows_written_), kFirstLineWidth));
  text_.EndRow();
}

Status AdvCsvFile::RewriteFirstLine() {
  text_.Clear();
  AddFirstLine();
  return Overwrite(0, text_.bytes());
}

Status AdvCsvFile::WriteHeader(std::uint64_t sample_rate, std::size_t column_count) {
  write_rate_ = sample_rate;
  text_.Clear();
  AddFirstLine();
  text_.Add("Time(ns)");
  for (std::size_t column = 0; column < column_count; ++column) text_.Add(",Vol(V)");
  text_.EndRow();
  return Append(text_.bytes());
}

Status AdvCsvFile::OpenWriteWithFormat(const std::filesystem::path& path, std::uint64_t sample_rate,
                                       std::size_t column_count, WriteMode mode) {
  if (sample_rate == 0) return FileFailure("write", path, "The sample rate is not valid");
  if (column_count == 0 || column_count > kMaxColumns) return FileFailure("write", path, "It takes one to four traces");
  if (Status opened = OpenWrite(path, mode); !opened) return opened;
  return WriteHeader(sample_rate, column_count);
}

Status AdvCsvFile::WriteRows(std::span<const std::span<const double>> columns) {
  if (appended() == 0 || columns.empty()) return RefuseWrite("The columns are not known");
  const std::size_t count = std::ranges::min(columns, {}, &std::span<const double>::size).size();
  const auto rate = static_cast<double>(write_rate_);
  const double start_ns = static_cast<double>(rows_written_) * kNanosecondsPerSecond / rate;
  const double step_ns = kNanosecondsPerSecond / rate;

  text_.Clear();
  for (std::size_t row = 0; row < count; ++row) {
    text_.AddPaddedNumber(start_ns + static_cast<double>(row) * step_ns);
    for (const auto column : columns) {
      text_.AddComma();
      text_.AddNumber(column[row]);
    }
    text_.EndRow();
  }
  Status written = Append(text_.bytes());
  if (written) rows_written_ += count;
  return written;
}

Status AdvCsvFile::WriteBody(const WaveUpdateMsg& frame, std::size_t first, std::size_t count) {
  if (appended() == 0) {
    if (Status written = WriteHeader(frame.sample_rate, frame.channel_count); !written) return written;
  }
  std::array<std::span<const double>, 2> columns;
  for (std::size_t lane = 0; lane < frame.channel_count; ++lane) {
    volts_[lane].resize(count);
    if (frame.GetChannelVolts(ChannelOfLane(frame, lane).id, volts_[lane], first) != count) {
      return RefuseWrite("A channel has no calibration");
    }
    columns[lane] = volts_[lane];
  }
  return WriteRows(std::span(columns).first(frame.channel_count));
}

Status AdvCsvFile::FinishWrite() {
  Status written = RewriteFirstLine();
  rows_written_ = 0;
  return written;
}

Result<WaveFileHeader> AdvCsvFile::ReadHeader(const File& file) {
  lines_.Seek(0);
  std::string_view line = lines_.Next(file, kLongestFirstLine).value_or("");
  if (!lines_.status()) return lines_.status();
  if (!TakeWord(line, kRateWords) || line.empty()) return RefuseRead("The first line does not give the sample rate");
  line.remove_prefix(1);

  WaveFileHeader header{.format = SampleFormat::kDouble, .bits_per_sample = kDoubleBits, .binary = false};
  header.sample_rate = TakeNumber<std::uint32_t>(line);
  line.remove_prefix(std::min(line.find(','), line.size()));
  std::optional<std::uint64_t> declared;
  if (TakeWord(line, kLengthFields)) {
    if (line.starts_with('-')) return RefuseRead("The length is not valid");
    declared = TakeNumber<std::uint64_t>(line);
  }

  line = lines_.Next(file, kLongestLine).value_or("");
  const auto* columns =
      std::ranges::find_if(kColumnHeaders, [&](const ColumnHeader& known) { return line.starts_with(known.prefix); });
  if (columns == std::end(kColumnHeaders)) return RefuseRead("The second line does not name known columns");
  header.channel_count = columns->channel_count;
  thousandths_ = columns->thousandths;
  header.data_offset = lines_.offset();

  // Counting costs a fraction of parsing, and no forged length survives it.
  for (const std::uint64_t most = declared.value_or(std::numeric_limits<std::uint64_t>::max());
       header.sample_count < most;) {
    const auto row = lines_.Next(file, kLongestLine);
    if (!row) break;
    if (IsRow(*row, header.channel_count)) ++header.sample_count;
  }
  if (!lines_.status()) return lines_.status();
  header.declared_count = declared.value_or(header.sample_count);
  header.trigger_position = header.sample_count / 2;

  lines_.Seek(header.data_offset);
  next_row_ = 0;
  return header;
}

bool AdvCsvFile::ReadRow(const File& file, std::span<double> values) {
  while (const auto line = lines_.Next(file, kLongestLine)) {
    if (!ParseRow(*line, thousandths_, values)) continue;
    ++next_row_;
    return true;
  }
  return false;
}

Result<std::size_t> AdvCsvFile::ReadBody(const File& file, std::uint64_t first, std::span<std::byte> samples) {
  if (samples.empty()) return std::size_t{0};
  if (first < next_row_) {
    lines_.Seek(header().data_offset);
    next_row_ = 0;
  }
  std::array<double, 2> pair{};
  const auto row = std::span(pair).first(header().channel_count);
  while (next_row_ < first && ReadRow(file, row)) {
  }

  std::size_t count = 0;
  for (; !samples.empty() && ReadRow(file, row); ++count) {
    std::memcpy(samples.data(), row.data(), row.size_bytes());
    samples = samples.subspan(row.size_bytes());
  }
  if (!lines_.status()) return lines_.status();
  return count;
}

}  // namespace korvane
