#include "wavefile/manager/file_mng.h"

#include <algorithm>
#include <utility>

#include "platform/paths.h"
#include "platform/settings.h"
#include "wavefile/lower_case.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kAppDirectorySetting = "appdirtory";

auto IsTreeOf(const fs::path& directory) {
  return [&](const FileTreeInfo& tree) { return tree.directory.native() == directory.native(); };
}

bool Contains(const FileExtensions& extensions, std::string_view extension) {
  return std::ranges::find(extensions, LowerCase(extension)) != extensions.end();
}

/// Whether a stored main folder can be taken: a full path, or with a centre a name that stays within the application
/// folder. Anything else would land where the program happened to be started, or outside the application folder.
bool IsMainFolderName(const fs::path& name, bool below_centre) {
  if (!below_centre) return name.is_absolute();
  const fs::path normal = name.lexically_normal();
  return !normal.empty() && normal.is_relative() && normal != "." && *normal.begin() != "..";
}

template <class Item, class Matches>
void EraseFirst(std::vector<Item>& items, Matches matches) {
  if (const auto found = std::ranges::find_if(items, matches); found != items.end()) items.erase(found);
}

}  // namespace

CBasicFileMng::CBasicFileMng(FileExtensions listed_types, FileExtensions openable_types, CBasicFileMngCenter* center)
    : listed_types_(std::move(listed_types)), openable_types_(std::move(openable_types)), center_(center) {
  if (center_) center_->Register(*this);
}

CBasicFileMng::~CBasicFileMng() {
  if (center_) center_->Unregister(*this);
}

fs::path CBasicFileMng::MainPath() const {
  return center_ ? center_->GetDirectory() / main_folder_name_ : fs::path(main_folder_name_);
}

void CBasicFileMng::LoadFolders(const Settings& settings, const FolderSettingNames& names) {
  main_folder_name_ = settings.GetText(names.main_folder);
  if (!IsMainFolderName(main_folder_name_, center_ != nullptr)) main_folder_name_ = names.default_main_folder;
  additional_folders_ = settings.GetList(names.additional_folders);
  std::erase_if(additional_folders_, [](const std::string& folder) { return !fs::path(folder).is_absolute(); });
  CreateDirectoryTree(MainPath());
}

void CBasicFileMng::SaveFolders(Settings& settings, const FolderSettingNames& names) const {
  settings.SetText(names.main_folder, main_folder_name_);
  settings.SetList(names.additional_folders, additional_folders_);
}

FileTreeInfo CBasicFileMng::ScanTree(const fs::path& directory, bool is_main) const {
  FileTreeInfo tree{.directory = directory, .is_main = is_main};
  for (const std::string& extension : listed_types_) tree.types.push_back({directory, extension});
  tree.Refresh();
  return tree;
}

void CBasicFileMng::Rescan() {
  std::vector<FileTreeInfo> scanned{ScanTree(MainPath(), true)};
  for (const std::string& folder : additional_folders_) scanned.push_back(ScanTree(folder, false));
  std::erase_if(trees_, [](const FileTreeInfo& tree) { return !tree.fixed_list; });
  trees_.insert(trees_.begin(), scanned.begin(), scanned.end());
}

void CBasicFileMng::SetMainDirectory(const fs::path& folder) {
  if (!center_) main_folder_name_ = folder.string();
  const fs::path main_path = center_ ? folder / main_folder_name_ : folder;
  CreateDirectoryTree(main_path);
  EraseFirst(trees_, &FileTreeInfo::is_main);
  trees_.insert(trees_.begin(), ScanTree(main_path, true));
  listeners_.Notify();
}

fs::path CBasicFileMng::GetMainDirectory() const {
  const auto main = std::ranges::find_if(trees_, &FileTreeInfo::is_main);
  return main == trees_.end() ? fs::path() : main->directory;
}

bool CBasicFileMng::AddDirectory(const fs::path& directory) {
  if (FindTree(directory)) return false;
  trees_.push_back(ScanTree(directory, false));
  additional_folders_.push_back(directory.string());
  return true;
}

bool CBasicFileMng::AddDirectoryUnsaved(const fs::path& directory) {
  if (FindTree(directory)) return false;
  trees_.push_back({.directory = directory, .fixed_list = true});
  return true;
}

void CBasicFileMng::RemoveDirectory(const fs::path& directory) {
  const fs::path removed = directory;  // The argument may be the tree's own path.
  EraseFirst(trees_, [&](const FileTreeInfo& tree) { return !tree.is_main && IsTreeOf(removed)(tree); });
  EraseFirst(additional_folders_, [&](const std::string& folder) { return folder == removed.native(); });
}

void CBasicFileMng::AddFileToTree(const fs::path& directory, const fs::path& file) {
  const auto tree = std::ranges::find_if(trees_, IsTreeOf(directory));
  if (tree != trees_.end()) tree->AddFile(file, listed_types_);
}

void CBasicFileMng::RescanAll() {
  for (FileTreeInfo& tree : trees_) tree.Refresh();
}

void CBasicFileMng::RescanTree(const fs::path& directory) {
  for (FileTreeInfo& tree : trees_) {
    if (IsTreeOf(directory)(tree)) tree.Refresh();
  }
}

const FileTreeInfo* CBasicFileMng::FindTree(const fs::path& directory) const {
  const auto tree = std::ranges::find_if(trees_, IsTreeOf(directory));
  return tree == trees_.end() ? nullptr : &*tree;
}

bool CBasicFileMng::IsListedType(std::string_view extension) const { return Contains(listed_types_, extension); }

bool CBasicFileMng::IsOpenableType(std::string_view extension) const { return Contains(openable_types_, extension); }

void CBasicFileMngCenter::SetDirectory(const fs::path& directory) {
  directory_ = directory;
  CreateDirectoryTree(directory_);
  for (CBasicFileMng* manager : managers_) manager->SetMainDirectory(directory_);
}

void FileMngCenter::LoadDirectory(Settings& settings) {
  directory_ = CRegKeyClass(settings).ReadString(kAppDirectorySetting).value_or("");
  // A relative folder would depend on where the program was started.
  if (!directory_.is_absolute()) directory_ = DefaultAppDirectory();
  CreateDirectoryTree(directory_);
}

void FileMngCenter::SaveDirectory(Settings& settings) const {
  CRegKeyClass(settings).WriteString(kAppDirectorySetting, directory_.native());
}

}  // namespace korvane
