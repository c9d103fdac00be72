#include "SweepGenerator/panes/sweep_pane.h"

#include <QAction>

#include "SweepGenerator/app/manager_hub.h"
#include "SweepGenerator/panes/sweep_page.h"
#include "panes/controls/toolbar_parts.h"
#include "panes/message_box.h"
#include "panes/ui_thread.h"
#include "shell/help.h"

namespace korvane::sweep {
namespace {

bool CanSweep(const BasicDev& board) {
  return board.identity.interface_type == InterfaceType::kUsb && SweepUsbWaveTamr::IsSweepModel(board.GetDisplayName());
}

}  // namespace

CSweepGeneratorPropertyCtrl::CSweepGeneratorPropertyCtrl(SweepGeneratorMngCenter& hub, CSweepGeneratorView& view,
                                                         QWidget* parent)
    : SourcePane(tr("Property Set"), hub.devices(),
                 {.is_suitable = CanSweep,
                  .make_set = [&hub, &view](const QString& entry) -> std::unique_ptr<CAbstProperty> {
                    if (!hub.SelectDevice(entry.toStdString())) return nullptr;
                    return std::make_unique<CSweepGeneratorUsbProperty>(hub, view);
                  },
                  .release = [&hub] { hub.SelectDevice({}); },
                  .placeholder = BoardSelector::Placeholder::kWithoutAnyBoard},
                 parent),
      hub_(hub) {
  CFilePropertyToolBar& bar = ToolBar();
  sweep_button_ = bar.AddTextButton({}, tr("Sweep"));
  sweep_button_->setObjectName("sweep");
  sweep_button_->setCheckable(true);
  WatchButton(
      sweep_button_, [this] { ToggleSweep(); },
      [this] { return CommandState{.enabled = hub_.engine().HasBoard(), .checked = hub_.IsRunning()}; });
  bar.addSeparator();
  QAction* wiring = bar.AddTextButton({}, tr("Sweep wiring diagram"));
  wiring->setObjectName("wiring_diagram");
  connect(wiring, &QAction::triggered, this, [this] { OpenUserGuide(this, tr("Sweep wiring diagram.bmp")); });

  ends_ = hub_.OnEnd([this](bool by_board) { PostToUi(this, [this, by_board] { OnSweepEnded(by_board); }); });
  OpenFirstEntry();
}

CSweepGeneratorPropertyCtrl::~CSweepGeneratorPropertyCtrl() { ends_.Reset(); }

CSweepGeneratorUsbProperty* CSweepGeneratorPropertyCtrl::Page() const {
  return static_cast<CSweepGeneratorUsbProperty*>(CurrentSet());
}

void CSweepGeneratorPropertyCtrl::ToggleSweep() {
  if (!hub_.engine().HasBoard()) return;
  if (hub_.IsRunning()) {
    hub_.Stop();
    if (Page() != nullptr) Page()->EnableItems(true);
    return;
  }
  if (hub_.Start() != SweepUsbWaveTamr::StartResult::kStarted) {
    UpdateButtons();
    return ShowWarning(this, tr("Open the device failed, please check whether the other software using the device!"));
  }
  if (Page() != nullptr) Page()->EnableItems(false);
}

void CSweepGeneratorPropertyCtrl::OnSweepEnded(bool by_board) {
  // A new sweep may have started since.
  if (Page() != nullptr) Page()->EnableItems(!hub_.IsRunning());
  UpdateButtons();
  // Else the curves of the sweep before would stand there as if they were this one's.
  if (by_board) {
    ShowWarning(this, tr("The board sent no samples for too long, and the sweep ended before its last point."));
  }
}

}  // namespace korvane::sweep
