#include "Halvard/panes/source/source_pane.h"

#include <QAction>

#include "Halvard/app/manager_hub.h"
#include "Halvard/panes/source/board_set.h"
#include "Halvard/panes/source/demo_set.h"
#include "Halvard/panes/source/serial_set.h"
#include "panes/controls/toolbar_parts.h"
#include "panes/icons.h"

namespace korvane::halvard {
namespace {

QString DemoEntry() { return CSbqPropertyCtrl::tr("Emulation Mode"); }
QString SerialEntry() { return CSbqPropertyCtrl::tr("Serial Port Capture"); }

const CSbqAbstProperty& SourceSetOf(const CAbstProperty& set) { return static_cast<const CSbqAbstProperty&>(set); }

}  // namespace

CSbqPropertyCtrl::CSbqPropertyCtrl(SbqMngCenter& hub, QWidget* parent)
    : SourcePane(tr("Properties Set"), hub.devices(),
                 {.is_suitable = [](const BasicDev& board) { return board.HasCapability(BoardPart::kScope); },
                  .make_set = [this](const QString& entry) { return MakeSet(entry); },
                  .fixed_entries = {DemoEntry(), SerialEntry()},
                  .placeholder = BoardSelector::Placeholder::kWithoutAnyBoard,
                  .may_take_over = [](const CAbstProperty& set) { return !SourceSetOf(set).IsRunning(); },
                  .watch_buttons = [](const CAbstProperty& set) { return SourceSetOf(set).CanPause(); }},
                 parent),
      hub_(hub),
      refresh_([this] { SourceSet().Refresh(); }) {
  BuildToolBar();
  OpenFirstEntry();
  settings_changes_ = hub_.notices().source_settings_changed.Subscribe([this] { refresh_.Request(); });
}

void CSbqPropertyCtrl::BuildToolBar() {
  CFilePropertyToolBar& bar = ToolBar();
  QAction* automatic = bar.AddTextButton({}, tr(" Auto "));
  WatchButton(
      automatic, [this] { SourceSet().AutoDetect(); },
      [this] { return CommandState{.enabled = SourceSet().CanAutoDetect()}; });
  bar.addSeparator();
  QAction* pause = bar.AddTextButton({}, tr(" Pause "));
  pause->setCheckable(true);
  WatchButton(
      pause, [this] { SourceSet().TogglePause(); },
      [this] { return CommandState{.enabled = SourceSet().CanPause(), .checked = SourceSet().IsPaused()}; });
  bar.addSeparator();
  bar.addAction(Icon("capture_frame"), tr("capture Frame"))->setEnabled(false);
  bar.addAction(Icon("capture_frames"), tr("Capture Num of Frame"))->setEnabled(false);
}

std::unique_ptr<CAbstProperty> CSbqPropertyCtrl::MakeSet(const QString& entry) {
  if (entry == DemoEntry()) {
    hub_.SelectDevice({});
    return std::make_unique<CSbqYShiProperty>(hub_.demo_source());
  }
  if (entry == SerialEntry()) {
    hub_.SelectDevice({});
    return std::make_unique<CSbqComCapProperty>(hub_.serial_source());
  }
  if (!hub_.SelectDevice(entry.toStdString())) return nullptr;
  return std::make_unique<CSbqUsbProperty>(hub_.panel(), hub_.views());
}

CSbqAbstProperty& CSbqPropertyCtrl::SourceSet() const { return static_cast<CSbqAbstProperty&>(*CurrentSet()); }

}  // namespace korvane::halvard
