#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/file.h"

namespace korvane {

/// The summaries of all disk blocks of a track, in one temporary file that goes with the track: a long recording
/// has thousands of blocks, and a file for each costs more to make than its entries to write. Each block takes
/// room in it as it needs. Unlike the blocks' sample files it stays open, one descriptor per track.
///
/// Writes that continue one another are gathered and written together, before any read and at the latest when a
/// quarter of a mebibyte has gathered: a file that grows by a few pages per call costs more in calls than in pages.
/// A failure of gathered writes is reported by the write or read that flushes them.
class SummaryFile {
 public:
  /// An empty path gives a file that cannot be written.
  explicit SummaryFile(std::filesystem::path path) : path_(std::move(path)) {}
  SummaryFile(const SummaryFile&) = delete;
  SummaryFile& operator=(const SummaryFile&) = delete;
  ~SummaryFile();

  /// Where `bytes` of room begin that no one else has been given.
  std::uint64_t Reserve(std::uint64_t bytes);
  /// Makes the file at the first write.
  bool WriteAt(std::uint64_t offset, std::span<const std::byte> bytes);
  /// Returns how many bytes there were; none when gathered writes failed.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer);

 private:
  bool Flush();

  std::filesystem::path path_;
  std::optional<File> file_;
  std::uint64_t end_ = 0;  ///< Of the room given out; it begins after the magic.
  std::uint64_t gathered_at_ = 0;
  std::vector<std::byte> gathered_;
};

}  // namespace korvane
