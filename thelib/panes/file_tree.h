#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "panes/controls/multi_select_tree.h"

namespace korvane {

class CBasicFileMng;

/// What an item of a `FileTree` stands for.
struct TreeItemData {
  enum class Kind { kFolder, kTypeGroup, kFile };

  Kind kind = Kind::kFolder;
  bool in_main_folder = false;
  /// Shared by all items of a folder: a path for each of thousands of files would cost more than the tree.
  std::shared_ptr<const std::filesystem::path> folder;
  std::string file_name;  ///< Empty but for a file.

  bool IsFile() const { return kind == Kind::kFile; }
  /// Of the file, or else of the folder.
  std::filesystem::path path() const { return IsFile() ? *folder / file_name : *folder; }
};

/// A file manager's folders, the file types in each and the files of each type.
class FileTree : public CTipTreeCtrl {
  Q_OBJECT

 public:
  explicit FileTree(QWidget* parent = nullptr);

  /// Replaces all items; everything is expanded and nothing selected afterwards.
  void Fill(const CBasicFileMng& files, bool renamable);
  /// The files that Fill shows, in tree order.
  static std::vector<std::filesystem::path> ListedFiles(const CBasicFileMng& files);

  static const TreeItemData& DataOf(const QTreeWidgetItem& item);
  /// Null when the file is not listed.
  QTreeWidgetItem* FindFile(const std::filesystem::path& path);
  /// From top to bottom.
  std::vector<TreeItemData> Selection() const;

  /// Wide enough for the name of every folder, so that a pane begins with room for its own default folder.
  QSize sizeHint() const override;

 private:
  void FollowExpansion(QTreeWidgetItem* item);
};

}  // namespace korvane
