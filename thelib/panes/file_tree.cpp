#include "panes/file_tree.h"

#include <QScrollBar>
#include <algorithm>

#include "panes/icons.h"
#include "panes/qt_text.h"
#include "platform/paths.h"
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
    return data_.IsFile() ? ToQString(FormatFileInfoText(data_.path())) : PathText(data_.path());
  }

 private:
  TreeItemData data_;
};

}  // namespace

FileTree::FileTree(QWidget* parent) : CTipTreeCtrl(parent) {
  connect(this, &QTreeWidget::itemExpanded, this, &FileTree::FollowExpansion);
  connect(this, &QTreeWidget::itemCollapsed, this, &FileTree::FollowExpansion);
}

void FileTree::Fill(const CBasicFileMng& files, bool renamable) {
  using enum TreeItemData::Kind;
  const QIcon open_folder = Icon("open");
  const QIcon document = Icon("document");
  QFont bold = font();
  bold.setBold(true);

  // Built apart from the view and inserted at once, which keeps thousands of files quick.
  QList<QTreeWidgetItem*> folders;
  for (const FileTreeInfo& tree : files.trees()) {
    const auto directory = std::make_shared<const std::filesystem::path>(tree.directory);
    auto* folder = new FileTreeItem({kFolder, tree.is_main, directory}, ToQString(tree.display_name()), open_folder);
    folder->setFont(0, bold);
    folders.append(folder);
    for (const FileTypeInfo& type : tree.types) {
      auto* group =
          new FileTreeItem({kTypeGroup, tree.is_main, directory}, ToQString(type.display_name()), open_folder);
      QList<QTreeWidgetItem*> children;
      children.reserve(static_cast<qsizetype>(type.file_names.size()));
      for (const std::string& name : type.file_names) {
        auto* file = new FileTreeItem({kFile, tree.is_main, directory, name}, PathText(name), document);
        if (renamable) file->setFlags(file->flags() | Qt::ItemIsEditable);
        children.append(file);
      }
      group->addChildren(children);
      folder->addChild(group);
    }
  }

  const QSignalBlocker quiet(this);
  clear();
  addTopLevelItems(folders);
  expandToDepth(1);
  updateGeometry();
}

QSize FileTree::sizeHint() const {
  int widest = 0;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    widest = std::max(widest, sizeHintForIndex(indexFromItem(topLevelItem(i))).width());
  }
  QSize hint = CTipTreeCtrl::sizeHint();
  hint.setWidth(
      std::max(hint.width(), widest + indentation() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width()));
  return hint;
}

std::vector<std::filesystem::path> FileTree::ListedFiles(const CBasicFileMng& files) {
  std::vector<std::filesystem::path> listed;
  for (const FileTreeInfo& tree : files.trees()) {
    for (const FileTypeInfo& type : tree.types) {
      for (const std::string& name : type.file_names) listed.push_back(tree.directory / name);
    }
  }
  return listed;
}

const TreeItemData& FileTree::DataOf(const QTreeWidgetItem& item) {
  return static_cast<const FileTreeItem&>(item).Data();
}

QTreeWidgetItem* FileTree::FindFile(const std::filesystem::path& path) {
  QTreeWidgetItemIterator item(this);
  const std::string name = GetFileNameFromPath(path);
  const auto is_it = [&](const TreeItemData& data) {
    return data.IsFile() && data.file_name == name && *data.folder == path.parent_path();
  };
  while (*item && !is_it(DataOf(**item))) ++item;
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
