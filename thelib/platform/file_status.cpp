#include "platform/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace korvane {
namespace {

std::chrono::system_clock::time_point ToTimePoint(const statx_timestamp& time) {
  return std::chrono::system_clock::time_point(std::chrono::seconds(time.tv_sec) +
                                               std::chrono::nanoseconds(time.tv_nsec));
}

}  // namespace

std::optional<FileStatus> GetFileStatus(const std::filesystem::path& path) {
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_SIZE | STATX_MTIME | STATX_BTIME, &info) != 0) return std::nullopt;
  const bool has_birth = (info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec != 0;
  return FileStatus{.size = info.stx_size,
                    .modified = ToTimePoint(info.stx_mtime),
                    .created = ToTimePoint(has_birth ? info.stx_btime : info.stx_mtime)};
}

}  // namespace korvane
