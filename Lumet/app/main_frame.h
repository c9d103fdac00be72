#pragma once

#include "Lumet/views/view_context.h"
#include "platform/subscription.h"
#include "scope/hub/newest_board_binder.h"
#include "scopeui/capture_controls.h"
#include "scopeui/scope_commands.h"
#include "shell/mdi_main_window.h"

namespace korvane::lumet {

class CLumetApp;
class CBasicDispView;

/// Lumet's main window: the oscilloscope, the spectrum and the Lissajous figure on tabs, the board that was plugged in
/// last, the toolbars, and the switches that hide the knobs of all views.
class CMainFrame : public MdiMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CLumetApp& app);
  ~CMainFrame() override;

  CLumetApp& App() const { return app_; }

 protected:
  void RestoreLayout() override;
  void SaveLayout() override;
  void OnClose() override;

 private:
  void RegisterViews();
  void CreateMenus();
  void CreateToolBars();
  void HandleFrameCommands();
  void ShowPanels(bool shown);
  void ToggleFullScreen();
  void CreateGeneratorPane();

  CLumetApp& app_;
  SbqMngCenter& hub_;
  DisplaySwitches display_;
  CaptureControls capture_;
  PlayBackCommand play_back_;
  NewestBoardBinder binder_;
  QMenu* toolbars_menu_ = nullptr;
  Subscription board_selections_;
};

}  // namespace korvane::lumet
