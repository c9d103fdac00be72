#pragma once

#include "logicmng/files/logic_basic_file.h"
#include "wavefile/formats/csv_text.h"

namespace korvane {

/// A capture's transitions as text, one row per record: the time in picoseconds or the sample index, and the value in
/// base 2, 10 or 16 (docs/formats/logic-files.md). It holds no channel names, rate or channel count, so it is not
/// read back.
class AdvLogicCsvFile final : public AdvLogicBasicFile {
 public:
  /// Refuses a format that is none of the three.
  Status OpenWrite(const std::filesystem::path& path, const LogicMemFileInfo& info,
                   const LogicExportOptions& options) override;
  Status Append(std::span<const TransitionRecord> records) override;

  /// Always fails.
  Result<std::unique_ptr<LogicMemFileCp>> OpenRead(const std::filesystem::path& path) override;
  /// Always fails.
  Result<std::size_t> ReadRecords(LogicMemFileBlock& block, std::uint64_t first, std::size_t count) override;

 private:
  LogicExportOptions options_;
  CsvText text_;
};

}  // namespace korvane
