#include "Halvard/panes/source/source_pane.h"

#include <QAction>

#include "Halvard/app/manager_hub.h"
#include "Halvard/panes/source/board_set.h"
#include "Halvard/panes/source/demo_set.h"
#include "Halvard/panes/source/serial_set.h"
#include "boardui/board_selector.h"
#include "panes/controls/toolbar_parts.h"
#include "panes/icons.h"

namespace korvane::halvard {
namespace {

constexpr int kPauseWatchMs = 100;

QString DemoEntry() { return CSbqPropertyCtrl::tr("Emulation Mode"); }
QString SerialEntry() { return CSbqPropertyCtrl::tr("Serial Port Capture"); }

}  // namespace

CSbqPropertyCtrl::CSbqPropertyCtrl(SbqMngCenter& hub, QWidget* parent)
    : CAbsPropertyCtrl(tr("Properties Set"), parent), hub_(hub), refresh_([this] { SourceSet().Refresh(); }) {
  auto* selector = new BoardSelector(
      hub_.devices(), {.is_suitable = [](const BasicDev& board) { return board.HasCapability(BoardPart::kScope); },
                       .open = [this](const QString& entry) { return OpenSource(entry); },
                       .fixed_entries = {DemoEntry(), SerialEntry()},
                       .placeholder = BoardSelector::Placeholder::kWithoutAnyBoard,
                       .may_leave = [this] { return SourceSet().CanClose(); },
                       .may_take_over = [this] { return !SourceSet().IsRunning(); }});
  SetSelector(selector);
  BuildToolBar();
  connect(&pause_watch_, &QTimer::timeout, this, &CSbqPropertyCtrl::UpdateButtons);
  selector->OpenFirstEntry();
  settings_changes_ = hub_.notices().source_settings_changed.Subscribe([this] { refresh_.Request(); });
}

void CSbqPropertyCtrl::BuildToolBar() {
  CFilePropertyToolBar& bar = ToolBar();
  auto_ = bar.AddTextButton({}, tr(" Auto "));
  connect(auto_, &QAction::triggered, this, [this] { SourceSet().AutoDetect(); });
  bar.addSeparator();
  pause_ = bar.AddTextButton({}, tr(" Pause "));
  pause_->setCheckable(true);
  connect(pause_, &QAction::triggered, this, [this] {
    SourceSet().TogglePause();
    UpdateButtons();
  });
  bar.addSeparator();
  bar.addAction(Icon("capture_frame"), tr("capture Frame"))->setEnabled(false);
  bar.addAction(Icon("capture_frames"), tr("Capture Num of Frame"))->setEnabled(false);
}

/// After a failure the pane is empty until the selector, in the same step, falls back to the demo.
bool CSbqPropertyCtrl::OpenSource(const QString& entry) {
  pause_watch_.stop();
  ShowSet(nullptr);  // first, because a board's set points at the source that is about to go
  if (entry == DemoEntry()) {
    hub_.SelectDevice({});
    ShowSet(std::make_unique<CSbqYShiProperty>(hub_.demo_source()));
  } else if (entry == SerialEntry()) {
    hub_.SelectDevice({});
    ShowSet(std::make_unique<CSbqComCapProperty>(hub_.serial_source()));
  } else {
    BasicSbqUsbWave* board = hub_.SelectDevice(entry.toStdString());
    if (!board) return false;
    ShowSet(std::make_unique<CSbqUsbProperty>(*board, hub_.calculation(), hub_.views()));
    pause_watch_.start(kPauseWatchMs);
  }
  UpdateButtons();
  return true;
}

CSbqAbstProperty& CSbqPropertyCtrl::SourceSet() const { return static_cast<CSbqAbstProperty&>(*CurrentSet()); }

void CSbqPropertyCtrl::UpdateButtons() {
  auto_->setEnabled(SourceSet().CanAutoDetect());
  pause_->setEnabled(SourceSet().CanPause());
  pause_->setChecked(SourceSet().IsPaused());
}

}  // namespace korvane::halvard
