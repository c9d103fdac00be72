#include "wavefile/manager/file_tree.h"

#include <fmt/chrono.h>

#include <algorithm>
#include <span>

#include "platform/file_status.h"
#include "platform/paths.h"
#include "wavefile/lower_case.h"

namespace korvane {
namespace {

/// The text after the last dot; the whole name when it has none.
std::string TypeOf(const std::filesystem::path& file) {
  return GetFileExtension(file).value_or(GetFileNameFromPath(file));
}

std::string SizeText(std::uint64_t bytes) {
  constexpr double kKilobyte = 1024;
  constexpr double kMegabyte = kKilobyte * kKilobyte;
  const auto size = static_cast<double>(bytes);
  if (size < kKilobyte) return fmt::format("{}B", bytes);
  return size < kMegabyte ? fmt::format("{:.2f}KB", size / kKilobyte) : fmt::format("{:.2f}MB", size / kMegabyte);
}

/// Fills all of `types` from one listing of their folder.
void Scan(const std::filesystem::path& directory, std::span<FileTypeInfo> types) {
  for (FileTypeInfo& type : types) type.file_names.clear();
  for (std::string& name : ListFileNames(directory)) {
    const std::size_t dot = name.rfind('.');
    const std::string_view extension =
        dot == std::string::npos ? std::string_view(name) : std::string_view(name).substr(dot + 1);
    const auto type = std::ranges::find(types, extension, &FileTypeInfo::extension);
    if (type != types.end()) type->file_names.push_back(std::move(name));
  }
}

}  // namespace

void FileTypeInfo::Refresh() {
  if (!fixed_list) return Scan(directory, {this, 1});
  std::error_code ignored;
  std::erase_if(file_names, [&](const std::string& name) { return !exists(directory / name, ignored); });
}

void FileTypeInfo::AddFile(const std::filesystem::path& file) {
  std::string name = GetFileNameFromPath(file);
  if (std::ranges::find(file_names, name) == file_names.end()) file_names.push_back(std::move(name));
}

std::string FileTreeInfo::display_name() const {
  const std::filesystem::path name = (directory.has_filename() ? directory : directory.parent_path()).filename();
  return (name.empty() ? directory : name).string() + (is_main ? "(Default Directory)" : "");
}

void FileTreeInfo::Refresh() {
  if (!fixed_list) return Scan(directory, types);
  for (FileTypeInfo& type : types) type.Refresh();
}

void FileTreeInfo::AddFile(const std::filesystem::path& file, const FileExtensions& listed_types) {
  const std::string extension = LowerCase(TypeOf(file));
  std::error_code ignored;
  if (std::ranges::find(listed_types, extension) == listed_types.end() || is_directory(file, ignored)) return;
  auto type = std::ranges::find(types, extension, &FileTypeInfo::extension);
  if (type == types.end()) {
    type = types.insert(type, {file.parent_path(), extension, fixed_list});
    type->Refresh();
  }
  type->AddFile(file);
}

std::string FormatFileInfoText(const std::filesystem::path& path) {
  constexpr int kFirstYear = 1900;
  const auto status = GetFileStatus(path);
  if (!status) return {};
  const std::tm time = fmt::localtime(std::chrono::system_clock::to_time_t(status->created));
  return fmt::format("{}\r\nFile Size {}\r\nCreate Date {},{},{}, {};{};{}", path.string(), SizeText(status->size),
                     time.tm_year + kFirstYear, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
}

}  // namespace korvane
