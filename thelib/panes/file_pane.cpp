#include "panes/file_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>
#include <set>

#include "panes/controls/toolbar_parts.h"
#include "panes/desktop.h"
#include "panes/file_drops.h"
#include "panes/icons.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "platform/file.h"
#include "wavefile/manager/file_mng.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

/// The text after the last point of a file name.
QString ExtensionOf(const QString& name) { return name.contains('.') ? name.section('.', -1) : QString(); }

std::string ExtensionOf(const fs::path& path) { return ExtensionOf(PathText(path.filename())).toStdString(); }

QUrl UrlOf(const fs::path& path) { return QUrl::fromLocalFile(PathText(path)); }

// A missing file or folder is told at once, one that the desktop cannot open once its opener has ended.
void OpenWithDesktop(QWidget* pane, const fs::path& path, const QString& failure) {
  std::error_code error;
  const fs::path whole = fs::absolute(path, error);
  if (error || !fs::exists(whole, error)) return ShowMessage(pane, failure);
  OpenOnDesktop(pane, PathText(whole), failure, ShowMessage);
}

void CopyFilesToClipboard(const std::vector<fs::path>& paths) {
  if (paths.empty()) return;
  QList<QUrl> urls;
  QByteArray copy_order = "copy";
  for (const fs::path& path : paths) {
    urls.append(UrlOf(path));
    copy_order += '\n' + urls.back().toEncoded();
  }
  auto* data = new QMimeData;
  data->setUrls(urls);
  data->setData("x-special/gnome-copied-files", copy_order);  // some file managers paste nothing else
  QApplication::clipboard()->setMimeData(data);
}

}  // namespace

std::vector<fs::path> LocalFiles(const QMimeData* data) {
  std::vector<fs::path> paths;
  if (!data) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(ToPath(url.toLocalFile()));
  }
  return paths;
}

CAbsFileProperty::CAbsFileProperty(const QString& title, CBasicFileMng& files, FileKind kind, QWidget* parent)
    : QDockWidget(title, parent), files_(files), kind_(kind), tree_(new FileTree) {
  setWidget(new QWidget);
  auto* layout = new QVBoxLayout(widget());
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(1);
  BuildToolBar();
  AddBelowTree(tree_);
  setFocusProxy(tree_);
  AcceptFileDrops(*this, [this](const std::vector<fs::path>& paths) {
    for (const fs::path& path : paths) AddFileToTree(path);
    RebuildTree();
  });

  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree_, &QWidget::customContextMenuRequested, this, &CAbsFileProperty::ShowContextMenu);
  // Both can end in a rebuild, so they wait until the tree is done with its item.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](const QTreeWidgetItem* item) {
    const TreeItemData& data = FileTree::DataOf(*item);
    if (data.IsFile() && IsOpenable(data.path())) PostToUi(this, [this, path = data.path()] { LoadFile(path); });
  });
  connect(tree_, &FileTree::LabelEdited, this, [this](const QTreeWidgetItem* item, const QString& label) {
    PostToUi(this, [this, path = FileTree::DataOf(*item).path(), label] { Rename(path, label); });
  });
  main_folder_changes_ = files_.OnMainDirectoryChanged([this] { RebuildTree(); });
}

void CAbsFileProperty::AddBelowTree(QWidget* details) {
  static_cast<QVBoxLayout*>(widget()->layout())->addWidget(details, 1);
}

void CAbsFileProperty::BuildToolBar() {
  auto* bar = new CFilePropertyToolBar;
  widget()->layout()->addWidget(bar);

  QAction* add =
      bar->addAction(Icon("folder_add"), tr("Add Directory"), this, &CAbsFileProperty::BrowseAndAddDirectory);
  add->setStatusTip(tr("Add Directory"));
  add->setToolTip(tr("Add"));
  QAction* refresh = bar->addAction(Icon("refresh"), tr("Refresh"), this, [this] {
    Rescan();
    ShowMessage(this, tr("Directory file reloaded successfully"));
  });
  refresh->setStatusTip(tr("Refresh the tree display"));
}

void CAbsFileProperty::RebuildTree() {
  tree_->Fill(files_, kind_ == FileKind::kRecording);
  OnTreeRebuilt();
}

void CAbsFileProperty::Rescan() {
  files_.RescanAll();
  RebuildTree();
}

// Context menus. Their commands keep the paths they were made for: the tree may be rebuilt while a menu is open.

void CAbsFileProperty::ShowContextMenu(QPoint position) {
  const std::vector<TreeItemData> selection = tree_->Selection();
  if (selection.empty()) return;

  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (selection.size() > 1) {
    Paths files;
    for (const TreeItemData& item : selection) {
      if (item.IsFile()) files.push_back(item.path());
    }
    AddDeleteCommand(*menu, tr("&Delete Selected Files"), files);
    AddCopyCommand(*menu, files);
  } else if (selection.front().IsFile()) {
    FillFileMenu(*menu, selection.front().path());
  } else {
    FillFolderMenu(*menu, selection.front());
  }
  tree_->setFocus();
  menu->popup(tree_->viewport()->mapToGlobal(position));
}

QAction* CAbsFileProperty::AddCommand(QMenu& menu, const QString& text, const QString& status,
                                      std::function<void()> run) {
  // Run after the menu is gone: it deletes itself, which it must not do underneath a command's dialog.
  QAction* action = menu.addAction(text, this, [this, run = std::move(run)] { PostToUi(this, run); });
  action->setStatusTip(status);
  return action;
}

void CAbsFileProperty::AddCopyCommand(QMenu& menu, const Paths& paths) {
  AddCommand(menu, tr("&Copy"), tr("Copy File"), [paths] { CopyFilesToClipboard(paths); });
}

void CAbsFileProperty::AddDeleteCommand(QMenu& menu, const QString& text, const Paths& paths) {
  AddCommand(menu, text, tr("Delete File"), [this, paths] { DeleteFiles(paths); });
}

void CAbsFileProperty::FillFolderMenu(QMenu& menu, const TreeItemData& folder) {
  const fs::path path = folder.path();
  AddCommand(menu, tr("Open &Folder"), tr("Open the folder"), [this, path] { OpenFolder(path); });
  AddCommand(menu, tr("&Paste"), tr("Insert Clipboard contents"), [this, path] { PasteFiles(path); });
  if (folder.in_main_folder) return;
  AddCommand(menu, tr("&Remove Folder"), tr("Remove the folder"), [this, path] {
    files_.RemoveDirectory(path);
    RebuildTree();
  });
}

void CAbsFileProperty::FillFileMenu(QMenu& menu, const fs::path& file) {
  const auto open_folder = [this, file] { OpenFolder(file.parent_path()); };
  if (kind_ == FileKind::kRecording) {
    AddCommand(menu, tr("Load Analyze"), tr("Load And Analyze"), [this, file] {
      LoadFile(file);
    })->setEnabled(IsOpenable(file));
    AddCommand(menu, tr("Format Conver"), tr("File conver to other format"), [this, file] {
      ConvertFile(file);
    })->setEnabled(CanConvert(file));
    AddCommand(menu, tr("Open &Folder"), tr("Open the folder"), open_folder);
  } else {
    AddCommand(menu, tr("Open &Folde"), tr("Open the folder directory"), open_folder);
  }
  AddCommand(menu, tr("&Open"), tr("Open File"),
             [this, file] { OpenWithDesktop(this, file, tr("Failed to open file")); });
  AddCopyCommand(menu, {file});
  AddDeleteCommand(menu, tr("&Delete"), {file});
  if (kind_ != FileKind::kRecording) return;
  AddCommand(menu, tr("Rename"), tr("Rename File"), [this, file] {
    if (QTreeWidgetItem* item = tree_->FindFile(file)) tree_->editItem(item);
  });
}

// Operations

bool CAbsFileProperty::IsOpenable(const fs::path& path) const {
  const std::string extension = ExtensionOf(path);
  return files_.IsListedType(extension) && files_.IsOpenableType(extension);
}

bool CAbsFileProperty::RefuseInUse(const fs::path& path, const QString& refusal) {
  if (!IsInUse(path)) return false;
  ShowMessage(this, QString("%1 %2").arg(PathText(path), refusal));
  return true;
}

void CAbsFileProperty::BrowseAndAddDirectory() {
  const QString folder = QFileDialog::getExistingDirectory(this, tr("Add Directory"));
  if (folder.isEmpty()) return;
  if (!files_.AddDirectory(ToPath(folder))) return ShowMessage(this, tr("Specify the directory has been opened!"));
  RebuildTree();
}

void CAbsFileProperty::OpenFolder(const fs::path& folder) {
  OpenWithDesktop(this, folder, tr("Open specify directory failed!"));
}

void CAbsFileProperty::AddFileToTree(const fs::path& path) {
  const fs::path folder = path.parent_path();
  const FileTreeInfo* tree = files_.FindTree(folder);
  if (tree && !tree->fixed_list) return ShowMessage(this, tr("Drag file is in the open directory"));
  if (!tree) files_.AddDirectoryUnsaved(folder);
  files_.AddFileToTree(folder, path);
}

void CAbsFileProperty::ListAndLoadFiles(const Paths& paths) {
  for (const fs::path& path : paths) {
    AddFileToTree(path);
    if (IsOpenable(path)) LoadFile(path);
  }
  RebuildTree();
}

void CAbsFileProperty::KeepListed(const fs::path& path) {
  const FileTreeInfo* tree = files_.FindTree(path.parent_path());
  if (tree && tree->fixed_list) files_.AddFileToTree(path.parent_path(), path);
}

void CAbsFileProperty::PasteFiles(const fs::path& folder) {
  for (const fs::path& source : LocalFiles(QApplication::clipboard()->mimeData())) {
    if (!files_.IsListedType(ExtensionOf(source))) continue;
    const fs::path target = folder / source.filename();
    std::error_code error;
    if (!fs::equivalent(source, target, error)) {
      const QString question = tr("%1 the file exists, to overwrite ?").arg(PathText(source.filename()));
      if (fs::exists(fs::symlink_status(target, error))) {
        if (RefuseInUse(target, tr("File had loaded,can`t overwrite!")) || !AskYesNo(this, question)) continue;
      }
      if (!ReportFailure(this, CopyFile(source, target))) continue;
    }
    KeepListed(target);
  }
  files_.RescanTree(folder);
  RebuildTree();
}

void CAbsFileProperty::DeleteFiles(const Paths& paths) {
  if (!AskOkCancel(this, tr("You really want to completely delete the selected file?"))) return;
  std::set<fs::path> folders;
  Status first_failure;
  for (const fs::path& path : paths) {
    if (RefuseInUse(path, tr("File had loaded,can`t delete!"))) continue;
    const Status status = DeleteFile(path);
    if (first_failure.IsOk()) first_failure = status;
    folders.insert(path.parent_path());
  }
  for (const fs::path& folder : folders) files_.RescanTree(folder);
  RebuildTree();
  ReportFailure(this, first_failure);  // one message, not thousands, for a folder that cannot be written
}

void CAbsFileProperty::Rename(const fs::path& path, const QString& label) {
  if (label.trimmed().isEmpty() || label.contains('/') || label.contains('\\')) {
    return ShowWarning(this, tr("A file name cannot be empty or contain / or \\."));
  }
  const QString extension = ExtensionOf(PathText(path.filename()));
  const fs::path target =
      path.parent_path() / ToPath(ExtensionOf(label) == extension ? label : label + '.' + extension);
  if (target == path || RefuseInUse(path, tr("File had loaded,can`t rename!"))) return;
  if (ReportFailure(this, RenameFile(path, target))) KeepListed(target);
  Rescan();
}

}  // namespace korvane
