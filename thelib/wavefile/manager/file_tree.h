#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvane {

/// File extensions, in lower case and without the dot.
using FileExtensions = std::vector<std::string>;

/// The files of one extension in one folder.
struct FileTypeInfo {
  /// Such as "oscfile".
  std::string display_name() const { return extension + "file"; }

  /// Scans the folder, sorted by name and minding the case of the extension. A fixed list only drops what is gone.
  void Refresh();
  /// Appends the file's name unless it is listed.
  void AddFile(const std::filesystem::path& file);

  std::filesystem::path directory;
  std::string extension;
  bool fixed_list = false;
  std::vector<std::string> file_names{};
};

/// One folder of a file pane.
struct FileTreeInfo {
  /// The folder's own name; "(Default Directory)" follows that of the main folder.
  std::string display_name() const;

  void Refresh();
  /// Files it under its extension, in any case, if that is among `listed_types`.
  void AddFile(const std::filesystem::path& file, const FileExtensions& listed_types);

  std::filesystem::path directory;
  bool is_main = false;
  bool fixed_list = false;  ///< Lists only loose files that were added one by one, and is never scanned.
  std::vector<FileTypeInfo> types{};
};

/// The tooltip of a file: its path, size and creation date, each on a line. Empty when the file cannot be examined.
std::string FormatFileInfoText(const std::filesystem::path& path);

}  // namespace korvane
