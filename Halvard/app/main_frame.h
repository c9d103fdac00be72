#pragma once

#include "panes/ui_thread.h"
#include "platform/subscription.h"
#include "scopeui/capture_controls.h"
#include "scopeui/scope_commands.h"
#include "shell/mdi_main_window.h"

namespace korvane {
class RefWaveSettingDlg;
}

namespace korvane::halvard {

class CHalvardApp;
class SbqMngCenter;

class CMainFrame : public MdiMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CHalvardApp& app);
  ~CMainFrame() override;

  CHalvardApp& App() const { return app_; }

  /// Starts the program that shows the window functions.
  void StartWindowProgram();

 protected:
  void RestoreLayout() override;
  void SaveLayout() override;
  void OnClose() override;

 private:
  void RegisterViews();
  void CreateMenus();
  void CreateToolBars();
  void CreatePanes();
  void HandleCaptureCommands();
  void HandleDialogCommands();
  void ShowHistoryPosition();
  /// Adds a pane to the tabs on the right and its toggle to the "View" menu.
  void AddPane(QDockWidget* pane, const CommandInfo& toggle);

  CHalvardApp& app_;
  SbqMngCenter& hub_;
  CaptureControls capture_;
  PlayBackCommand play_back_;
  RefWaveSettingDlg* reference_dialog_ = nullptr;
  QLabel* history_label_ = nullptr;
  QMenu* panes_menu_ = nullptr;
  QMenu* toolbars_menu_ = nullptr;
  QDockWidget* first_pane_ = nullptr;
  CoalescedCall show_history_position_{[this] { ShowHistoryPosition(); }};
  Subscription history_changes_;
  Subscription board_selections_;
};

}  // namespace korvane::halvard
