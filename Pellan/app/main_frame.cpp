#include "Pellan/app/main_frame.h"

#include "Pellan/app/info_bar.h"
#include "Pellan/commands.h"
#include "Pellan/design/fir_sampling_dialog.h"
#include "Pellan/design/fir_window_dialog.h"
#include "Pellan/design/iir_wizard.h"
#include "Pellan/views/basic_view.h"
#include "panes/qt_text.h"
#include "shell/application.h"

namespace korvane::pellan {

CMainFrame::CMainFrame(Application& application, PlotClrMng& colors)
    : MdiMainWindow(application), colors_(colors), info_bar_(new CInfoBar(this)) {
  addDockWidget(Qt::RightDockWidgetArea, info_bar_);
  AddFilterCommands();
  AddViewCommands();
  AddCursorCommands();
  CreateToolBars();
  CreateMenus();
  AddLockIndicators();
}

void CMainFrame::OnClose() { info_bar_->hide(); }

void CMainFrame::OnFirWindowDesign() {
  CFirDesignDialog dialog(window_filter_, this);
  if (dialog.exec() == QDialog::Accepted) MakeCurrent(window_filter_ = dialog.filter());
}

void CMainFrame::OnFirFreqDesign() {
  CFirFreqDesignDialog dialog(sampling_filter_, colors_, this);
  if (dialog.exec() == QDialog::Accepted) MakeCurrent(sampling_filter_ = dialog.filter());
}

void CMainFrame::OnIirDesign() {
  CIirDesignPropertySheet wizard(iir_filter_, this);
  if (wizard.exec() == QDialog::Accepted) MakeCurrent(iir_filter_ = wizard.filter());
}

void CMainFrame::MakeCurrent(CBasicFilter& filter) {
  current_ = &filter;
  info_bar_->SetText(ToQString(filter.GetReport()));
  OpenAllViews();
  Tile(Qt::Vertical);
  RefreshAllViews();
}

CCurBasicView* CMainFrame::FindView(CommandId kind) const {
  const std::vector<CCurBasicView*> views = Views<CCurBasicView>();
  const auto found = std::ranges::find(views, ToQString(kind), &QObject::objectName);
  return found != views.end() ? *found : nullptr;
}

void CMainFrame::OpenAllViews() {
  using namespace command;
  for (const CommandId kind :
       {kMagnitudeView, kPhaseView, kGroupDelayView, kImpulseView, kStepView, kZeroPoleView, kLogMagnitudeView}) {
    if (FindView(kind) == nullptr) OpenView(ToQString(kind));
  }
}

void CMainFrame::RefreshAllViews() { CCurBasicView::RefreshFromFilter(Views<CCurBasicView>(), *current_); }

void CMainFrame::OnViewResponse(CommandId kind) {
  if (FindView(kind) != nullptr) return;
  OpenView(ToQString(kind));
  Tile(Qt::Vertical);
  CCurBasicView::RefreshFromFilter(std::array{FindView(kind)}, *current_);
}

}  // namespace korvane::pellan
