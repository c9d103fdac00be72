#pragma once

#include <QDockWidget>
#include <filesystem>
#include <vector>

#include "panes/file_tree.h"
#include "panes/ui_thread.h"
#include "platform/subscription.h"

class QMenu;
class QMimeData;

namespace korvane {

/// The local files of a drag or of the clipboard.
std::vector<std::filesystem::path> LocalFiles(const QMimeData* data);

/// A dockable browser for the folders of one file manager, with the operations of a small explorer. A subclass
/// overrides the hooks it needs and ends its constructor with `RebuildTree`.
class CAbsFileProperty : public QDockWidget {
  Q_OBJECT

 public:
  /// Decides the context menu of a file.
  enum class FileKind {
    kRecording,  ///< can be loaded, converted and renamed
    kFilter,
  };

  CAbsFileProperty(const QString& title, CBasicFileMng& files, FileKind kind, QWidget* parent = nullptr);

  FileTree& Tree() { return *tree_; }

  /// Shows what the manager lists now. Selection and collapsed folders are not kept.
  void RebuildTree();
  /// Reads all folders again, then rebuilds.
  void Rescan();
  /// `Rescan` soon, for whoever has written a file. May be called from any thread at any rate.
  void RequestRescan() { rescan_.Request(); }

  /// Lists a file under a loose-file folder. The caller rebuilds the tree after the last one.
  void AddFileToTree(const std::filesystem::path& path);
  /// For files dropped on a view: lists them all and loads those of an openable type.
  void ListAndLoadFiles(const std::vector<std::filesystem::path>& paths);

 protected:
  /// "Load Analyze" or a double click, on a file of an openable type.
  virtual void LoadFile(const std::filesystem::path& /*path*/) {}
  /// Whether "Format Conver" is enabled.
  virtual bool CanConvert(const std::filesystem::path& /*path*/) const { return false; }
  virtual void ConvertFile(const std::filesystem::path& /*path*/) {}
  /// Whether a file is shown or being written. Such a file is neither deleted, renamed nor pasted over, and the user
  /// is told.
  virtual bool IsInUse(const std::filesystem::path& /*path*/) const { return false; }
  /// After every rebuild. FileTree::ListedFiles(Files()) are the files that the tree shows.
  virtual void OnTreeRebuilt() {}

  CBasicFileMng& Files() const { return files_; }
  /// For a file that has just been written: a loose-file folder is never scanned, so it has to be told.
  void KeepListed(const std::filesystem::path& path);
  /// Puts `details` under the tree. While it is visible the two share the height.
  void AddBelowTree(QWidget* details);

 private:
  using Paths = std::vector<std::filesystem::path>;

  void BuildToolBar();
  void ShowContextMenu(QPoint position);
  void FillFolderMenu(QMenu& menu, const TreeItemData& folder);
  void FillFileMenu(QMenu& menu, const std::filesystem::path& file);
  QAction* AddCommand(QMenu& menu, const QString& text, const QString& status, std::function<void()> run);
  void AddCopyCommand(QMenu& menu, const Paths& paths);
  void AddDeleteCommand(QMenu& menu, const QString& text, const Paths& paths);

  bool IsOpenable(const std::filesystem::path& path) const;
  /// Tells the user when the file is in use, and then answers true.
  bool RefuseInUse(const std::filesystem::path& path, const QString& refusal);
  void BrowseAndAddDirectory();
  void OpenFolder(const std::filesystem::path& folder);
  void PasteFiles(const std::filesystem::path& folder);
  void DeleteFiles(const Paths& paths);
  void Rename(const std::filesystem::path& path, const QString& label);

  CBasicFileMng& files_;
  FileKind kind_;
  FileTree* tree_;
  CoalescedCall rescan_{[this] { Rescan(); }};
  Subscription main_folder_changes_;
};

}  // namespace korvane
