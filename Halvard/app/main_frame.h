#pragma once

#include "shell/mdi_main_window.h"

namespace korvane::halvard {

class CHalvardApp;

class CMainFrame : public MdiMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CHalvardApp& app);
  ~CMainFrame() override;

  CHalvardApp& App() const { return app_; }

 protected:
  void RestoreLayout() override;
  void SaveLayout() override;

 private:
  void CreateMenus();
  void CreateToolBars();
  /// Adds a pane to the tabs on the right and its toggle to the "View" menu.
  void AddPane(QDockWidget* pane, const CommandInfo& toggle);

  CHalvardApp& app_;
  QMenu* panes_menu_ = nullptr;
  QMenu* toolbars_menu_ = nullptr;
  QDockWidget* first_pane_ = nullptr;
};

}  // namespace korvane::halvard
