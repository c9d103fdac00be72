#pragma once

#include <QMainWindow>
#include <initializer_list>
#include <vector>

#include "shell/commands.h"

class QLabel;

namespace korvane {

class Application;

/// The base of every program's main window: commands, toolbars, panes, the status bar, the "Skin" menu and the saved
/// layout. A program with a single view makes that its central widget; one with several takes `MdiMainWindow`.
class MainWindow : public QMainWindow, public CommandTarget {
  Q_OBJECT

 public:
  using Commands = std::initializer_list<CommandId>;

  explicit MainWindow(Application& application);
  ~MainWindow() override;

  /// Restores the saved layout and shows the window, unless it is kept hidden.
  void Open();
  /// What a second start of the program, or another program, asks for. A window that is kept hidden shows what
  /// stands for it instead.
  virtual void BringToFront();
  bool IsKeptHidden() const { return kept_hidden_; }
  /// From `Open` until the window has closed.
  bool IsOpen() const { return open_; }
  /// Cancels open dialogs, then closes.
  void CloseWithDialogs();

  /// The action of a declared command.
  QAction* Action(CommandId id) const;
  /// Brings every action's enabled state and tick up to date. This happens by itself whenever the UI is idle.
  void UpdateActions();
  /// The view that gets commands first, if it is a `CommandTarget`.
  virtual QWidget* ActiveView() const { return centralWidget(); }

 signals:
  /// The user has closed the window, and its layout is saved.
  void Closed();

 protected:
  /// Declares a command. It stays disabled until the window or the active view handles it.
  QAction* AddCommand(const CommandInfo& info);
  /// Declares a command that the window itself handles.
  QAction* AddCommand(const CommandInfo& info, std::function<void()> run, std::function<CommandState()> state = {});
  /// Declares the ticked command that shows and hides a toolbar or pane.
  QAction* AddToggle(const CommandInfo& info, QWidget* bar);
  /// Appends commands, and a separator for each `command::kSeparator`, to a menu or toolbar.
  void Fill(QWidget* target, Commands commands) const;

  /// Adds a toolbar to the top row. Its title names it in the saved layout.
  QToolBar* AddToolBar(const QString& title, Commands commands);
  /// Adds the program's skins to a menu.
  void FillSkinMenu(QMenu* menu);
  /// Gives the right third of the status bar to `label`.
  void SetStatusPane(QLabel* label);
  /// Adds "CAP", "NUM" and "SCRL" to the status bar.
  void AddLockIndicators();
  /// Puts a document's name before the program's in the title bar.
  void SetDocumentTitle(const QString& title);
  /// For a program that lives elsewhere, such as in the tray: the window is never shown, yet its commands work, and
  /// closing it ends the program. To be called before `Open`.
  void KeepHidden() { kept_hidden_ = true; }

  /// Where the window goes when no place is saved, given the desktop's work area.
  virtual QRect DefaultGeometry(const QRect& work_area) const;
  virtual void RestoreLayout();
  virtual void SaveLayout();
  /// The window is closing for good: stop what runs. The layout is already saved.
  virtual void OnClose() {}

  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  Application& GetApplication() const { return application_; }

 private:
  struct Command {
    std::string id;
    QAction* action;
  };
  void AddStandardCommands();
  const Handler* Route(CommandId id) const;
  /// The same for `view`, the active view's commands.
  const Handler* Route(const CommandTarget* view, CommandId id) const;
  void Run(CommandId id);
  /// Gives the side panes whose tabs are cut the width that the tabs need, as far as the window has room.
  void WidenSqueezedPanes();

  Application& application_;
  std::vector<Command> commands_;
  /// Where each command went at the last update of the actions: for this view, at this revision of the targets.
  std::vector<const Handler*> routes_;
  const CommandTarget* routed_view_ = nullptr;
  std::uint64_t routed_revision_ = 0;
  /// The event loop has updated the actions before it waited, and nothing has run since it woke.
  bool updated_before_wait_ = false;
  QLabel* status_pane_ = nullptr;
  bool open_ = false;
  bool widening_due_ = false;
  bool kept_hidden_ = false;
};

}  // namespace korvane
