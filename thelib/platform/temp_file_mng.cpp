#include "platform/temp_file_mng.h"

#include <fmt/format.h>

#include <cstdlib>

#include "platform/paths.h"

namespace korvane {

TempFileMng::~TempFileMng() {
  if (!directory_.empty()) DeleteDirectoryTree(directory_);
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
    std::string pattern = LargeTempDirectory() / "Quorvelian-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return nullptr;
    directory_ = pattern;
  }
  // Keys are labels that users may choose, so they never become part of a path.
  const std::filesystem::path directory = directory_ / fmt::to_string(records_.size());
  if (!CreateDirectoryTree(directory)) return nullptr;
  return &records_.emplace(key, TempFileMngRec{directory}).first->second;
}

}  // namespace korvane
