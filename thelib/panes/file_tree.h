#pragma once

#include <filesystem>
#include <vector>

#include "panes/controls/multi_select_tree.h"

namespace korvane {

class CBasicFileMng;

/// What an item of a `FileTree` stands for.
struct TreeItemData {
  enum class Kind { kFolder, kTypeGroup, kFile };

  Kind kind = Kind::kFolder;
  bool in_main_folder = false;
  std::filesystem::path path;  ///< Of the file, or else of the folder.

  bool IsFile() const { return kind == Kind::kFile; }
};

/// A file manager's folders, the file types in each and the files of each type.
class FileTree : public CTipTreeCtrl {
  Q_OBJECT

 public:
  explicit FileTree(QWidget* parent = nullptr);

  /// Replaces all items; everything is expanded and nothing selected afterwards. Returns the files in tree order.
  std::vector<std::filesystem::path> Fill(const CBasicFileMng& files, bool renamable);

  static const TreeItemData& DataOf(const QTreeWidgetItem& item);
  /// Null when the file is not listed.
  QTreeWidgetItem* FindFile(const std::filesystem::path& path);
  /// From top to bottom.
  std::vector<TreeItemData> Selection() const;

 private:
  void FollowExpansion(QTreeWidgetItem* item);
};

}  // namespace korvane
