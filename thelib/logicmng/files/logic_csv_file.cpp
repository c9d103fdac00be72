#include "logicmng/files/logic_csv_file.h"

#include <array>
#include <charconv>

namespace korvane {
namespace {

constexpr std::string_view kNotReadable = "Logic CSV files cannot be loaded";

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
  const long double rate = GetRate();
  for (const TransitionRecord& record : records) {
    const auto end = field.data() + field.size();
    if (options_.time_mode) {
      // Exact up to the division: the index times 10^12 fits into the 64 bits of a long double's mantissa.
      add(std::to_chars(field.data(), end, record.index * kPsPerSecond / rate, std::chars_format::fixed, 6));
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
