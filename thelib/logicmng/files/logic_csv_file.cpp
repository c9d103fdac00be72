#include "logicmng/files/logic_csv_file.h"

#include <array>
#include <charconv>
#include <limits>

namespace korvane {
namespace {

constexpr std::string_view kNotReadable = "Logic CSV files cannot be loaded";

/// index x 10^12 / rate with six decimals, rounded as printf rounds: exactly, in integers, which is many times faster
/// than printing a floating-point number. Room for 40 characters.
char* PutPicoseconds(char* at, char* end, std::uint32_t index, std::uint32_t rate) {
  constexpr std::uint64_t kBillion = 1'000'000'000;
  constexpr std::uint64_t kMillion = 1'000'000;
  // In two steps of 10^9, so that nothing passes 64 bits: q1 in 10^-3 ps, then q2 in 10^-6 ps below that.
  const std::uint64_t scaled = index * kBillion;
  const std::uint64_t q1 = scaled / rate;
  const std::uint64_t rest = scaled % rate * kBillion;
  std::uint64_t q2 = rest / rate;
  const std::uint64_t remainder = rest % rate;
  if (2 * remainder > rate || (2 * remainder == rate && q2 % 2 != 0)) ++q2;
  if (q1 > (std::numeric_limits<std::uint64_t>::max() - kBillion) / 1000) {
    // Below 233 Hz: more than 20 digits.
    return std::to_chars(at, end, index * kPsPerSecond / rate, std::chars_format::fixed, 6).ptr;
  }
  at = std::to_chars(at, end, q1 * 1000 + q2 / kMillion).ptr;
  *at++ = '.';
  auto fraction = static_cast<std::uint32_t>(q2 % kMillion);
  for (int digit = 5; digit >= 0; --digit, fraction /= 10) at[digit] = static_cast<char>('0' + fraction % 10);
  return at + 6;
}

}  // namespace

Status AdvLogicCsvFile::OpenWrite(const std::filesystem::path& path, const LogicMemFileInfo& info,
                                  const LogicExportOptions& options) {
  std::string_view data_title;
  switch (options.format) {
    case LogicCsvFormat::kBinary: data_title = "Data[Bin]"; break;
    case LogicCsvFormat::kDecimal: data_title = "Data[Dec]"; break;
    case LogicCsvFormat::kHex: data_title = "Data[Hex]"; break;
    default: return FileFailure("write", path, "The data format is unknown");
  }
  if (Status started = StartWrite(path, info); !started) return started;
  options_ = options;
  text_.Clear();
  text_.Add(options.time_mode ? "Time[ps]," : "Count,");
  text_.Add(data_title);
  text_.EndRow();
  return Write(text_.bytes());
}

Status AdvLogicCsvFile::Append(std::span<const TransitionRecord> records) {
  if (!writing()) return FileFailure("write", path(), "The file is not open");
  text_.Clear();
  std::array<char, 64> field;
  const auto add = [&](std::to_chars_result result) { text_.Add({field.data(), result.ptr}); };
  for (const TransitionRecord& record : records) {
    const auto end = field.data() + field.size();
    if (options_.time_mode) {
      text_.Add({field.data(), PutPicoseconds(field.data(), end, record.index, GetRate())});
    } else {
      add(std::to_chars(field.data(), end, record.index));
    }
    text_.AddComma();
    switch (options_.format) {
      case LogicCsvFormat::kBinary: add(std::to_chars(field.data(), end, record.value, 2)); break;
      case LogicCsvFormat::kDecimal: add(std::to_chars(field.data(), end, record.value)); break;
      case LogicCsvFormat::kHex: add(std::to_chars(field.data(), end, record.value, 16)); break;
    }
    text_.EndRow();
  }
  return Write(text_.bytes());
}

Result<std::unique_ptr<LogicMemFileCp>> AdvLogicCsvFile::OpenRead(const std::filesystem::path& path) {
  return RefuseRead(path, kNotReadable);
}

Result<std::size_t> AdvLogicCsvFile::ReadRecords(LogicMemFileBlock& /*block*/, std::uint64_t /*first*/,
                                                 std::size_t /*count*/) {
  return RefuseRead(path(), kNotReadable);
}

}  // namespace korvane
