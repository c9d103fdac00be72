#include "platform/temp_file_mng.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/paths.h"

namespace korvane {
namespace {

constexpr char kPrefix[] = "Quorvelian-";
// Holds the owner's process number. A lock that can be taken while the file holds one belongs to no living process:
// the kernel lets go of it when its process ends, however it ends.
constexpr char kLockName[] = "owner";

/// Deletes the folders of this user's programs that ended without deleting them.
void DeleteAbandonedFolders() {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(LargeTempDirectory(), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::filesystem::path folder = entry->path();
    struct stat status {};
    if (!folder.filename().string().starts_with(kPrefix) || lstat(folder.c_str(), &status) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
      continue;
    }
    const int lock = open((folder / kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0) continue;  // from an older release, or being made right now
    struct stat lock_status {};
    // An empty file may be one whose owner has opened it and not yet locked it.
    if (flock(lock, LOCK_EX | LOCK_NB) == 0 && fstat(lock, &lock_status) == 0 && lock_status.st_size > 0) {
      DeleteDirectoryTree(folder);
    }
    close(lock);
  }
}

}  // namespace

TempFileMng::TempFileMng() { DeleteAbandonedFolders(); }

TempFileMng::~TempFileMng() {
  if (!directory_.empty()) DeleteDirectoryTree(directory_);
  if (lock_ >= 0) close(lock_);
}

std::filesystem::path TempFileMng::GetFileName(const std::string& key) {
  const std::lock_guard lock(mutex_);
  TempFileMngRec* record = FindOrAdd(key);
  if (record == nullptr) return {};
  return record->directory / fmt::format("{:08}.sm", record->next_number++);
}

std::filesystem::path TempFileMng::GetTrackDirectory(const std::string& key) {
  const std::lock_guard lock(mutex_);
  const TempFileMngRec* record = FindOrAdd(key);
  return record != nullptr ? record->directory : std::filesystem::path{};
}

TempFileMng::TempFileMngRec* TempFileMng::FindOrAdd(const std::string& key) {
  if (key.empty()) return nullptr;
  if (const auto found = records_.find(key); found != records_.end()) return &found->second;

  if (directory_.empty()) {
    std::string pattern = LargeTempDirectory() / (std::string(kPrefix) + "XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) return nullptr;
    directory_ = pattern;
    lock_ = open((directory_ / kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (lock_ >= 0 && flock(lock_, LOCK_EX) == 0) {
      const std::string owner = fmt::format("{}\n", getpid());
      static_cast<void>(write(lock_, owner.data(), owner.size()));
    }
  }
  // Keys are labels that users may choose, so they never become part of a path.
  const std::filesystem::path directory = directory_ / fmt::to_string(records_.size());
  if (!CreateDirectoryTree(directory)) return nullptr;
  return &records_.emplace(key, TempFileMngRec{directory}).first->second;
}

}  // namespace korvane
