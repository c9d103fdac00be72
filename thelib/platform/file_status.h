#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace korvane {

struct FileStatus {
  std::uint64_t size = 0;
  std::chrono::system_clock::time_point modified;
  /// The time of the last write, on file systems that keep no time of creation.
  std::chrono::system_clock::time_point created;
};

std::optional<FileStatus> GetFileStatus(const std::filesystem::path& path);

}  // namespace korvane
