#pragma once

#include "panes/ui_thread.h"
#include "shell/main_window.h"

class QMenu;

namespace korvane::recorder {

class CJlyFileProperty;
class CJlyMultView;
class CJlyPropertyCtrl;
class CRecorderApp;

class CMainFrame : public MainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(CRecorderApp& app);
  ~CMainFrame() override;

  CRecorderApp& App() const { return app_; }
  CJlyMultView& View() const { return *view_; }
  CJlyPropertyCtrl& PropertyPane() const { return *property_pane_; }
  CJlyFileProperty& FilePane() const { return *file_pane_; }

 protected:
  void OnClose() override;

 private:
  void CreateMenus();
  void CreateToolBars();
  void CreatePanes();
  void HandleRecordNotices();
  void OnRecordEnded(const std::string& path, const std::string& message);

  CRecorderApp& app_;
  CJlyMultView* view_ = nullptr;
  CJlyPropertyCtrl* property_pane_ = nullptr;
  CJlyFileProperty* file_pane_ = nullptr;
  QMenu* panes_menu_ = nullptr;
  QMenu* toolbars_menu_ = nullptr;
  CoalescedCall show_growth_;
  std::string growing_;  ///< The recording whose growth is to be shown.
  std::mutex growing_mutex_;
};

}  // namespace korvane::recorder
