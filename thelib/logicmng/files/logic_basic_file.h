#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "logicmng/capture/mem_file.h"
#include "platform/file.h"

namespace korvane {

/// The second column of a logic CSV file; the numbers are the entries of the format list that the export offers.
enum class LogicCsvFormat {
  kBinary = 0,
  kDecimal = 2,
  kHex = 4,
};

/// The choices of a CSV export. A `.logic` file takes neither.
struct LogicExportOptions {
  bool time_mode = true;  ///< The first column holds picoseconds, else sample indexes.
  LogicCsvFormat format = LogicCsvFormat::kHex;
};

/// What the logic file types have in common: a capture's description and its records go in, block by block, and a
/// `.logic` file's come out again.
///
/// An object is closed, writing or reading; it serves one file after another, for one thread at a time. A file is
/// written beside its target and takes the target's place in a `CloseWrite` that follows nothing but successful writes,
/// so a failure leaves an old file whole. Every failure carries a message with the path and the reason.
class AdvLogicBasicFile {
 public:
  AdvLogicBasicFile(const AdvLogicBasicFile&) = delete;
  AdvLogicBasicFile& operator=(const AdvLogicBasicFile&) = delete;
  virtual ~AdvLogicBasicFile() = default;

  /// Whether that many records of such a capture fit into one file of this type; the failure says why not.
  virtual Status CanHold(const LogicMemFileInfo& info, std::uint64_t records) const;
  virtual Status OpenWrite(const std::filesystem::path& path, const LogicMemFileInfo& info,
                           const LogicExportOptions& options) = 0;
  /// Once a write has failed, all later ones and `CloseWrite` fail alike.
  virtual Status Append(std::span<const TransitionRecord> records) = 0;
  /// Also when nothing is open: then it fails.
  Status CloseWrite();

  /// Checks the file's description and makes an empty capture of it, named by the path.
  virtual Result<std::unique_ptr<LogicMemFileCp>> OpenRead(const std::filesystem::path& path) = 0;
  /// Fills `block` with up to `count` records from record `first` on, never more than it holds or the file has left,
  /// and returns how many.
  virtual Result<std::size_t> ReadRecords(LogicMemFileBlock& block, std::uint64_t first, std::size_t count) = 0;
  virtual void CloseRead() {}

  // Of the file opened last.
  std::uint16_t GetChannels() const { return channel_count_; }
  int GetBytesPerSample() const { return channel_count_ / 8; }
  std::uint32_t GetRate() const { return sample_rate_; }
  /// Never more than the file holds.
  virtual std::uint64_t GetRecordCount() const { return 0; }
  /// Whether the file holds less than its header declares.
  virtual bool IsTruncated() const { return false; }
  const std::filesystem::path& path() const { return path_; }

 protected:
  AdvLogicBasicFile() = default;

  /// Refuses while writing, a channel count that is 0 or no multiple of 8 and a rate of 0; then opens the output.
  Status StartWrite(const std::filesystem::path& path, const LogicMemFileInfo& info);
  /// Writes after what was written so far, unless a write has failed.
  Status Write(std::span<const std::byte> bytes);
  Status Write(std::string_view text) { return Write(std::as_bytes(std::span(text))); }
  Status WriteAt(std::uint64_t offset, std::span<const std::byte> bytes);
  /// Fails this write and all later ones.
  Status RefuseWrite(std::string_view reason);
  Status RefuseRead(const std::filesystem::path& path, std::string_view reason) const;
  bool writing() const { return output_.has_value(); }
  void SetDescription(std::uint16_t channels, std::uint32_t rate) {
    channel_count_ = channels;
    sample_rate_ = rate;
  }

 private:
  std::filesystem::path path_;
  std::optional<AtomicFile> output_;
  Status write_status_;
  std::uint16_t channel_count_ = 0;
  std::uint32_t sample_rate_ = 0;
};

/// The type by the text after the last "." of the file name, in any case: "logic" and "csv"; else null.
std::unique_ptr<AdvLogicBasicFile> CreateLogicFile(std::string_view extension);
/// The same for the type of a path.
std::unique_ptr<AdvLogicBasicFile> CreateLogicFile(const std::filesystem::path& path);

}  // namespace korvane
