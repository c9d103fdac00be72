#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace korvane {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> PathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return value;
}

}  // namespace

fs::path HomeDirectory() {
  if (auto home = PathFromEnvironment("HOME")) return *home;
  const passwd* user = getpwuid(getuid());
  return user != nullptr ? user->pw_dir : "/";
}

fs::path ConfigDirectory() {
  return PathFromEnvironment("XDG_CONFIG_HOME").value_or(HomeDirectory() / ".config") / "Korvane English";
}

fs::path DefaultAppDirectory() { return HomeDirectory() / "Multi Tesmor"; }

fs::path ProgramDirectory() {
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error).parent_path();
}

fs::path TempDirectory() { return PathFromEnvironment("TMPDIR").value_or("/tmp"); }

fs::path LargeTempDirectory() {
  if (auto folder = PathFromEnvironment("TMPDIR")) return *folder;
  fs::path on_disk = "/var/tmp";  // not const: it is returned, and moves
  if (IsInMemory("/tmp") && !IsInMemory(on_disk) && access(on_disk.c_str(), W_OK | X_OK) == 0) return on_disk;
  return "/tmp";
}

bool IsInMemory(const fs::path& folder) {
  struct statfs system {};
  if (statfs(folder.c_str(), &system) != 0) return false;
  return system.f_type == TMPFS_MAGIC || system.f_type == RAMFS_MAGIC;
}

std::optional<std::string> GetFileExtension(const fs::path& path) {
  const std::string name = GetFileNameFromPath(path);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  return name.substr(dot + 1);
}

bool HasExtension(const fs::path& path, std::string_view extension) {
  const auto found = GetFileExtension(path);
  return found && strcasecmp(found->c_str(), std::string(extension).c_str()) == 0;
}

std::string GetFileNameFromPath(const fs::path& path) { return path.filename().string(); }

bool CreateDirectoryTree(const fs::path& directory) {
  if (!directory.is_absolute()) return false;
  std::error_code error;
  return fs::create_directories(directory.has_filename() ? directory : directory.parent_path(), error);
}

bool DeleteDirectoryTree(const fs::path& directory) {
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(directory, error))) return false;
  fs::remove_all(directory, error);
  return !error;
}

std::vector<fs::directory_entry> ListDirectory(const fs::path& directory) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(*it);
  }
  std::ranges::sort(
      entries, {}, [](const fs::directory_entry& entry) -> auto& { return entry.path().native(); });
  return entries;
}

std::vector<std::string> ListFileNames(const fs::path& directory) {
  std::vector<std::string> names;
  DIR* const folder = opendir(directory.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) {
    bool regular = entry->d_type == DT_REG;
    // The kind is not known, or that of the link and not of its target.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat status {};
      regular = fstatat(dirfd(folder), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
    }
    if (regular) names.emplace_back(entry->d_name);
  }
  closedir(folder);
  std::ranges::sort(names);
  return names;
}

bool IsSameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

}  // namespace korvane
