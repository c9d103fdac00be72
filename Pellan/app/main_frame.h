#pragma once

#include <filesystem>

#include "dsp/filter/freq_fir_filter.h"
#include "dsp/filter/iir_filter.h"
#include "dsp/filter/window_fir_filter.h"
#include "shell/mdi_main_window.h"

namespace korvane {
class PlotClrMng;
}

namespace korvane::pellan {

class CCurBasicView;
class CFileSaveDlg;
class CInfoBar;

/// Keeps the latest design of each of the three methods. One of them is current: the views show it and Save writes it.
class CMainFrame : public MdiMainWindow {
  Q_OBJECT

 public:
  CMainFrame(Application& application, PlotClrMng& colors);

  /// Null until a filter has been designed or opened.
  const CBasicFilter* CurrentFilter() const { return current_; }
  /// The view that this command opens; null while it is closed.
  CCurBasicView* FindView(CommandId kind) const;

 protected:
  void OnClose() override;

 private:
  // Commands, menus and toolbars.
  void AddFilterCommands();
  template <typename View>
  void AddViewCommand(CommandId kind, const QString& text);
  void AddViewCommands();
  void AddCursorCommands();
  void CreateToolBars();
  void CreateMenus();
  /// Menus and items that exist only while a view is open.
  void ShowWithViews(std::initializer_list<QAction*> items);

  // Designs and views.
  void OnFirWindowDesign();
  void OnFirFreqDesign();
  void OnIirDesign();
  void OnViewResponse(CommandId kind);
  void MakeCurrent(CBasicFilter& filter);
  void OpenAllViews();
  void RefreshAllViews();

  // Files.
  void OnFileOpen();
  void OnFileSave();
  Status SaveFilterFile(const std::filesystem::path& path);
  Status SaveListing(const CFileSaveDlg& dialog);
  Status SaveActiveViewBitmap(const std::filesystem::path& path);
  Status SaveAllViewBitmaps(const std::filesystem::path& path);

  PlotClrMng& colors_;
  CWindowFirFilter window_filter_;
  CFreqFirFilter sampling_filter_;
  CIirFilter iir_filter_;
  CBasicFilter* current_ = nullptr;
  CInfoBar* info_bar_;
};

}  // namespace korvane::pellan
