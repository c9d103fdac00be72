#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <vector>

#include "Logic/plot/plot_mng.h"
#include "shell/commands.h"

class QMenu;

namespace korvane {
class FileConverMng;
}

namespace korvane::logic {

class LogicMngCenter;

/// The one view of the logic analyser: the tabs of the open captures, and the commands that act on the active one:
/// zoom and move, the area selection and its export, the read-outs, opening `.logic` files and saving a capture as a
/// file or a picture. Files dropped on it go to the file pane.
class CLogicView : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  struct Hooks {
    /// A file has been written.
    std::function<void(const std::filesystem::path&)> written;
    /// Files were dropped on the view.
    std::function<void(const std::vector<std::filesystem::path>&)> dropped;
  };

  CLogicView(LogicMngCenter& hub, FileConverMng& converter, QWidget* parent = nullptr);

  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  /// The menu of a right click on a plot.
  void SetContextMenu(QMenu* menu) { context_menu_ = menu; }
  LogicMultPlotMng& Plots() { return *plots_; }
  /// 0, 2 or 4: base 2, decimal or hexadecimal, for the value cursor of every tab.
  void SetValueFormat(int format) { plots_->SetValueFormat(format); }

  /// Writes the active tab's capture, whole or from `start_ps` to `end_ps`, as `.logic` or CSV; a CSV export asks for
  /// its columns first. False, after a message, when it failed.
  bool Export(const std::filesystem::path& path, double start_ps = 0, double end_ps = 0);
  /// Writes the active plot as it shows now, in the type that the extension names.
  bool SavePicture(const std::filesystem::path& path);

 private:
  void HandleCommands();
  void Open();
  void Save();
  void SaveSelectArea();
  std::filesystem::path Folder() const;

  LogicMngCenter& hub_;
  FileConverMng& converter_;
  LogicMultPlotMng* plots_;
  QMenu* context_menu_ = nullptr;
  Hooks hooks_;
};

}  // namespace korvane::logic
