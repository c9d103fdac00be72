#include "Halvard/panes/analysis/analysis_pane.h"

#include "Halvard/app/commands.h"
#include "Halvard/app/halvard_app.h"
#include "Halvard/app/main_frame.h"
#include "Halvard/panes/analysis/spectrum_set.h"
#include "Halvard/panes/analysis/view_sets.h"
#include "Halvard/views/correlation_view.h"
#include "Halvard/views/lissajous_view.h"
#include "Halvard/views/spectrum_view.h"
#include "Halvard/views/waveform_view.h"
#include "panes/controls/toolbar_parts.h"

namespace korvane::halvard {

CSbqFengxiPropertyCtrl::CSbqFengxiPropertyCtrl(CMainFrame& frame)
    : CAbsPropertyCtrl(tr("Wave Process"), &frame), frame_(frame) {
  AddNewViewButton();
  connect(&frame, &CMainFrame::ActiveViewChanged, this, &CSbqFengxiPropertyCtrl::OnViewActivated);
}

void CSbqFengxiPropertyCtrl::AddNewViewButton() {
  using namespace command;
  auto* button = new CClassViewMenuButton;
  for (const CommandId kind : {kWaveView, kLissajousView, kSpectrumView, kCorrelationView}) {
    const QAction* new_view = frame_.Action(kind);
    QAction* choice = button->AddChoice(new_view->icon(), new_view->text());
    choice->setStatusTip(new_view->statusTip());
    connect(choice, &QAction::triggered, new_view, &QAction::trigger);
  }
  ToolBar().addWidget(button);
}

void CSbqFengxiPropertyCtrl::OnViewActivated(QWidget* active) {
  auto* view = qobject_cast<CSbqBasicView*>(active);
  if (!view) return ShowSet(nullptr);
  auto set = CreateSet(*view);
  set->Update();
  ShowSet(std::move(set));
}

std::unique_ptr<CSbqFengxiAbstProperty> CSbqFengxiPropertyCtrl::CreateSet(CSbqBasicView& view) {
  CSbqFilterMng& filters = frame_.App().Hub().filters();
  switch (view.GetPaneInfo().kind) {
    case ViewKind::kLissajous: return std::make_unique<CSbqFengxiLisaruProperty>(static_cast<CSbqLisaruView&>(view));
    case ViewKind::kSpectrum:
      return std::make_unique<CSbqFengxiPinyuProperty>(static_cast<CSbqFenxiView&>(view), filters,
                                                       [this] { frame_.StartWindowProgram(); });
    case ViewKind::kCorrelation:
      return std::make_unique<CSbqFengxiCorrelationProperty>(static_cast<CSbqCorrelationView&>(view), filters);
    case ViewKind::kWave: break;
  }
  return std::make_unique<CSbqFengxiBoXingProperty>(static_cast<CSbqBoxingView&>(view), filters);
}

}  // namespace korvane::halvard
