#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

std::filesystem::path HomeDirectory();
/// The folder of the suite's settings files.
std::filesystem::path ConfigDirectory();
/// Where recordings and filters go until the user chooses another folder.
std::filesystem::path DefaultAppDirectory();
/// The folder of the running executable, which also holds the suite's other programs.
std::filesystem::path ProgramDirectory();
/// The system's folder for temporary files.
std::filesystem::path TempDirectory();
/// The folder for temporary files that may grow large, such as the summaries of long recordings: `TMPDIR` when it is
/// set, else /var/tmp where /tmp lies in memory, else /tmp.
std::filesystem::path LargeTempDirectory();
/// Whether the folder's file system keeps its files in memory.
bool IsInMemory(const std::filesystem::path& folder);

/// The text after the last '.' of the file name, in its own case; nothing when the name has no '.'.
std::optional<std::string> GetFileExtension(const std::filesystem::path& path);
/// Whether the extension is `extension` (given without its dot), in any case.
bool HasExtension(const std::filesystem::path& path, std::string_view extension);
std::string GetFileNameFromPath(const std::filesystem::path& path);

/// Creates a folder and its missing parents. True only when the folder itself was created by this call. A relative
/// path creates nothing: it would depend on where the program was started.
bool CreateDirectoryTree(const std::filesystem::path& directory);
/// Deletes a folder with all it holds. Symbolic links are removed, never followed.
bool DeleteDirectoryTree(const std::filesystem::path& directory);

/// The entries of a folder, sorted by name; none when it cannot be read.
std::vector<std::filesystem::directory_entry> ListDirectory(const std::filesystem::path& directory);

/// The names of the regular files in a folder, and of links to them, sorted; none when it cannot be read. Cheaper than
/// ListDirectory for a folder of thousands.
std::vector<std::string> ListFileNames(const std::filesystem::path& directory);

/// Whether both paths lead to one existing file, however they are spelt or linked.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace korvane
