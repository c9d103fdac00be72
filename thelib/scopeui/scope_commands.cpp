#include "scopeui/scope_commands.h"

#include <QCoreApplication>
#include <QShortcut>

#include "panes/message_box.h"
#include "scope/hub/basic_hub.h"
#include "scopeui/play_dialog.h"

namespace korvane {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("ScopeCommands", text); }

}  // namespace

std::vector<CommandInfo> ScopeCommandTable() {
  using namespace command;
  return {
      {kPassFail, tr("Pass/Fail"), {}, tr("Pass/Fail Test")},
      {kGenerator, tr("DDS"), "generator", tr("Show or hide the controls of the board's signal generator")},
      {kCapture, tr("Capture"), "capture", tr("Record the next frames as numbered files")},
      {kPlayBack, tr("Play Back"), "play_back", tr("Play recorded files")},
  };
}

PlayBackCommand::PlayBackCommand(SbqBasicMngCenter& hub, std::function<bool(const std::filesystem::path&)> play,
                                 QWidget* window)
    : QObject(window), hub_(hub), play_(std::move(play)), window_(window) {}

void PlayBackCommand::HandleIn(CommandTarget& target) {
  target.Handle(
      command::kPlayBack, [this] { Show(); },
      [this] {
        return CommandState{!hub_.IsLive(), dialog_ != nullptr && dialog_->isVisible()};
      });
}

void PlayBackCommand::Show() {
  const auto play = [this](const std::filesystem::path& file) {
    if (!hub_.IsLive()) return play_(file);
    ShowWarning(dialog_, tr("Stop or pause the running source, then play the files."));
    return false;
  };
  if (dialog_ == nullptr) dialog_ = new COscPlayDialog(play, window_);
  if (!dialog_->isVisible()) dialog_->InitList(hub_.wave_files().GetMainDirectory());
  dialog_->show();
}

void AddPauseKey(QWidget& window, SbqBasicMngCenter& hub) {
  // Text fields and the grids' check boxes override this shortcut while they have the focus.
  auto* pause = new QShortcut(
      Qt::Key_Space, &window, &window, [&hub] { hub.TogglePause(); }, Qt::ApplicationShortcut);
  pause->setAutoRepeat(false);
}

}  // namespace korvane
