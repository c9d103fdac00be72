#pragma once

#include <optional>
#include <vector>

#include "logicmng/files/logic_basic_file.h"

namespace korvane {

/// The `.logic` file: a header, the capture's channel records, and its transition records with the value cut to the
/// channels' width (docs/formats/logic-files.md).
///
/// The reader trusts nothing: counts are bounded by the file's size, so a file that was cut short loads as far as it
/// goes; a rate of 0, a channel count that is 0, above 32 or no multiple of 8, and a channel record without its tag
/// are refused; names are terminated.
class AdvLogicFile final : public AdvLogicBasicFile {
 public:
  /// Bytes of a transition record in a file with that many channels: 5, 6 or 8.
  static std::size_t RecordBytes(std::uint16_t channels);
  static constexpr std::uint64_t kHeaderBytes = 28;

  Status CanHold(const LogicMemFileInfo& info, std::uint64_t records) const override;
  Status OpenWrite(const std::filesystem::path& path, const LogicMemFileInfo& info,
                   const LogicExportOptions& options = {}) override;
  /// The header follows the records, so that the file is whole after every append.
  Status Append(std::span<const TransitionRecord> records) override;

  Result<std::unique_ptr<LogicMemFileCp>> OpenRead(const std::filesystem::path& path) override;
  Result<std::size_t> ReadRecords(LogicMemFileBlock& block, std::uint64_t first, std::size_t count) override;
  void CloseRead() override { input_.reset(); }
  std::uint64_t GetRecordCount() const override { return record_count_; }
  bool IsTruncated() const override { return truncated_; }

 private:
  std::size_t record_bytes_ = 5;
  std::uint64_t records_offset_ = kHeaderBytes;
  std::uint64_t run_bytes_ = 0;  ///< Written so far.
  std::size_t channel_records_ = 0;
  std::optional<File> input_;
  std::uint64_t record_count_ = 0;
  bool truncated_ = false;
  std::vector<std::byte> buffer_;
  std::vector<TransitionRecord> records_;
};

}  // namespace korvane
