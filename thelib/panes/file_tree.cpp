#include "panes/file_tree.h"

#include "panes/icons.h"
#include "panes/qt_text.h"
#include "wavefile/manager/file_mng.h"

namespace korvane {
namespace {

class FileTreeItem : public QTreeWidgetItem {
 public:
  FileTreeItem(TreeItemData data, const QString& text, const QIcon& icon)
      : QTreeWidgetItem({text}), data_(std::move(data)) {
    setIcon(0, icon);
  }

  const TreeItemData& Data() const { return data_; }

  // Made on demand: a file's tip asks the disk.
  QVariant data(int column, int role) const override {
    if (role != Qt::ToolTipRole) return QTreeWidgetItem::data(column, role);
    return data_.IsFile() ? ToQString(FormatFileInfoText(data_.path)) : PathText(data_.path);
  }

 private:
  TreeItemData data_;
};

}  // namespace

FileTree::FileTree(QWidget* parent) : CTipTreeCtrl(parent) {
  connect(this, &QTreeWidget::itemExpanded, this, &FileTree::FollowExpansion);
  connect(this, &QTreeWidget::itemCollapsed, this, &FileTree::FollowExpansion);
}

std::vector<std::filesystem::path> FileTree::Fill(const CBasicFileMng& files, bool renamable) {
  using enum TreeItemData::Kind;
  const QIcon open_folder = Icon("open");
  const QIcon document = Icon("document");
  QFont bold = font();
  bold.setBold(true);

  // Built apart from the view and inserted at once, which keeps thousands of files quick.
  std::vector<std::filesystem::path> listed;
  QList<QTreeWidgetItem*> folders;
  for (const FileTreeInfo& tree : files.trees()) {
    auto* folder =
        new FileTreeItem({kFolder, tree.is_main, tree.directory}, ToQString(tree.display_name()), open_folder);
    folder->setFont(0, bold);
    folders.append(folder);
    for (const FileTypeInfo& type : tree.types) {
      auto* group =
          new FileTreeItem({kTypeGroup, tree.is_main, tree.directory}, ToQString(type.display_name()), open_folder);
      folder->addChild(group);
      for (const std::string& name : type.file_names) {
        auto* file = new FileTreeItem({kFile, tree.is_main, listed.emplace_back(tree.directory / name)}, PathText(name),
                                      document);
        if (renamable) file->setFlags(file->flags() | Qt::ItemIsEditable);
        group->addChild(file);
      }
    }
  }

  const QSignalBlocker quiet(this);
  clear();
  addTopLevelItems(folders);
  expandToDepth(1);
  return listed;
}

const TreeItemData& FileTree::DataOf(const QTreeWidgetItem& item) {
  return static_cast<const FileTreeItem&>(item).Data();
}

QTreeWidgetItem* FileTree::FindFile(const std::filesystem::path& path) {
  QTreeWidgetItemIterator item(this);
  while (*item && DataOf(**item).path != path) ++item;
  return *item;
}

std::vector<TreeItemData> FileTree::Selection() const {
  std::vector<TreeItemData> selection;
  for (const QTreeWidgetItem* item : SelectedItems()) selection.push_back(DataOf(*item));
  return selection;
}

void FileTree::FollowExpansion(QTreeWidgetItem* item) {
  if (DataOf(*item).IsFile()) return;
  setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
  item->setIcon(0, Icon(item->isExpanded() ? "open" : "folder"));
}

}  // namespace korvane
