#pragma once

#include "shell/main_window.h"

namespace korvane::sweep {

class CSweepGeneratorApp;
class CSweepGeneratorPropertyCtrl;
class CSweepGeneratorView;

/// One view, "Frequency Characteristic", with the pane "Property Set" on its left.
class CMainFrame : public MainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CSweepGeneratorApp& app);
  ~CMainFrame() override;

  CSweepGeneratorView& View() const { return *view_; }
  CSweepGeneratorPropertyCtrl& Pane() const { return *pane_; }

 protected:
  void OnClose() override;

 private:
  void CreateMenus();
  void CreateToolBars();

  CSweepGeneratorApp& app_;
  CSweepGeneratorView* view_;
  CSweepGeneratorPropertyCtrl* pane_;
  QMenu* panes_menu_ = nullptr;
  QMenu* toolbars_menu_ = nullptr;
};

}  // namespace korvane::sweep
