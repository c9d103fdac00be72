#pragma once

#include "shell/main_window.h"

class QComboBox;

namespace korvane::logic {

class CLogicApp;
class CLogicView;
class CLogicPropertyCtrl;
class CLogicFileProperty;

/// The logic analyser's window: the view of the captures, the panes "Property Set" and "Data Record" in tabs, three
/// toolbars and the board's state in the status bar.
class CMainFrame : public MainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CLogicApp& app);
  ~CMainFrame() override;

  CLogicView& View() const { return *view_; }
  CLogicPropertyCtrl& CapturePane() const { return *capture_pane_; }
  CLogicFileProperty& FilePane() const { return *file_pane_; }
  /// The value format of the value cursor: "Bin(Binary)", "Dec(Decimal)", "Hex(Hexadecimal)".
  QComboBox& FormatList() const { return *format_list_; }

 private:
  void CreateMenus();
  void CreateToolBars();
  void CreatePanes();

  CLogicApp& app_;
  CLogicView* view_;
  CLogicPropertyCtrl* capture_pane_ = nullptr;
  CLogicFileProperty* file_pane_ = nullptr;
  QComboBox* format_list_ = nullptr;
};

}  // namespace korvane::logic
