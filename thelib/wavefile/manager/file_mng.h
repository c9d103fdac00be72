#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/subscription.h"
#include "wavefile/manager/file_tree.h"

namespace korvane {

class CBasicFileMngCenter;
class Settings;

/// The names under which a file manager keeps its folders in the settings.
struct FolderSettingNames {
  std::string_view main_folder;          ///< Such as "sbq_filedirtory".
  std::string_view default_main_folder;  ///< Its value at the first start, such as "Oscilloscope".
  std::string_view additional_folders;   ///< Such as "addsbqfiledirtorumultstr".
};

/// The folders and files of one kind, as a file pane shows them: the main folder first, then those that the user added.
/// For the UI thread only. Folders are told apart by the exact text of their paths.
class CBasicFileMng {
 public:
  /// With a `center`, which must outlive the manager, the main folder is a subfolder of the application folder.
  CBasicFileMng(FileExtensions listed_types, FileExtensions openable_types, CBasicFileMngCenter* center = nullptr);
  CBasicFileMng(const CBasicFileMng&) = delete;
  CBasicFileMng& operator=(const CBasicFileMng&) = delete;
  virtual ~CBasicFileMng();

  /// Reads the name of the main folder and the added folders, and creates the main folder. Rescan builds the trees.
  /// A stored main folder that is no full path (with a centre: no name within the application folder) gives the
  /// default, which must be one; added folders that are no full paths are dropped.
  void LoadFolders(const Settings& settings, const FolderSettingNames& names);
  void SaveFolders(Settings& settings, const FolderSettingNames& names) const;
  /// Builds the trees of the main folder and the added folders anew.
  void Rescan();

  /// Replaces the main tree, creating its folder: with a centre the manager's subfolder of `folder`, else `folder`.
  void SetMainDirectory(const std::filesystem::path& folder);
  /// Empty while there is no main tree.
  std::filesystem::path GetMainDirectory() const;
  /// Called after SetMainDirectory.
  Subscription OnMainDirectoryChanged(std::function<void()> callback) {
    return listeners_.Subscribe(std::move(callback));
  }

  /// Adds a scanned folder that is remembered in the settings. False when it has a tree already.
  bool AddDirectory(const std::filesystem::path& directory);
  /// Adds an empty folder for loose files, for this run only. False when it has a tree already.
  bool AddDirectoryUnsaved(const std::filesystem::path& directory);
  /// The main tree stays, also when the application folder was moved onto a folder that had been added.
  void RemoveDirectory(const std::filesystem::path& directory);
  void AddFileToTree(const std::filesystem::path& directory, const std::filesystem::path& file);

  void RescanAll();
  void RescanTree(const std::filesystem::path& directory);

  /// References and pointers to trees last until the next tree is added or removed.
  const std::vector<FileTreeInfo>& trees() const { return trees_; }
  const FileTreeInfo* FindTree(const std::filesystem::path& directory) const;

  /// In any case.
  bool IsListedType(std::string_view extension) const;
  bool IsOpenableType(std::string_view extension) const;

 private:
  FileTreeInfo ScanTree(const std::filesystem::path& directory, bool is_main) const;
  std::filesystem::path MainPath() const;

  FileExtensions listed_types_;
  FileExtensions openable_types_;
  CBasicFileMngCenter* center_;
  std::string main_folder_name_;  ///< Without a centre: the whole path.
  std::vector<std::string> additional_folders_;
  std::vector<FileTreeInfo> trees_;
  CallbackList<> listeners_;
};

/// The application folder, in which each registered manager has its main folder.
class CBasicFileMngCenter {
 public:
  CBasicFileMngCenter() = default;
  CBasicFileMngCenter(const CBasicFileMngCenter&) = delete;
  CBasicFileMngCenter& operator=(const CBasicFileMngCenter&) = delete;
  virtual ~CBasicFileMngCenter() = default;

  const std::filesystem::path& GetDirectory() const { return directory_; }
  /// Creates the folder and points the main folders of all managers into it. No file is moved.
  void SetDirectory(const std::filesystem::path& directory);

  void Register(CBasicFileMng& manager) { managers_.push_back(&manager); }
  void Unregister(CBasicFileMng& manager) { std::erase(managers_, &manager); }

 protected:
  std::filesystem::path directory_;

 private:
  std::vector<CBasicFileMng*> managers_;
};

/// Keeps the application folder in the setting "appdirtory".
class FileMngCenter : public CBasicFileMngCenter {
 public:
  /// Creates the folder. The managers take it when they load their own folders, afterwards.
  void LoadDirectory(Settings& settings);
  void SaveDirectory(Settings& settings) const;
};

}  // namespace korvane
