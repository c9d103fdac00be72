#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace korvane::test {

/// An empty folder that is deleted with the object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = TempDirectory() / "kv-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { DeleteDirectoryTree(path_); }

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  /// Makes a file, and the folders above it, and returns its path.
  std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const {
    CreateDirectoryTree((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

/// An empty folder that is the working folder while the object lives, so that a test sees what is made relative to it.
class TempWorkingFolder : public TempFolder {
 public:
  TempWorkingFolder() : usual_(std::filesystem::current_path()) { std::filesystem::current_path(Path()); }
  TempWorkingFolder(const TempWorkingFolder&) = delete;
  TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;
  ~TempWorkingFolder() { std::filesystem::current_path(usual_); }

  /// The names of what is in it.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : ListDirectory(Path())) names.push_back(entry.path().filename());
    return names;
  }

 private:
  std::filesystem::path usual_;
};

/// The files with that extension (".osc") anywhere below the folder.
inline std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& folder, std::string_view extension) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  return files;
}

/// The bytes of a file; none when it is missing.
inline std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace korvane::test
