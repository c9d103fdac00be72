#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <vector>

#include "scopeui/play_dialog.h"
#include "shell/commands.h"

class QWidget;

namespace korvane {

class SbqBasicMngCenter;

/// The commands that both oscilloscope editions carry besides those of the plots.
namespace command {

/// Handled by the main window.
inline constexpr CommandId kCapture = "capture";
inline constexpr CommandId kPlayBack = "play_back";
inline constexpr CommandId kGenerator = "generator";
/// Handled by the waveform view.
inline constexpr CommandId kPassFail = "pass_fail";

}  // namespace command

/// The texts, icons and shortcuts of the commands above.
std::vector<CommandInfo> ScopeCommandTable();

/// "Play Back": the dialog that steps through recorded files, offered while no source is live. The dialog may still be
/// open when a source starts; then it is refused, so that its files do not mingle with live frames.
class PlayBackCommand : public QObject {
  Q_OBJECT

 public:
  /// `play` sends a file down the road of a frame, and is false after telling the user why not.
  PlayBackCommand(SbqBasicMngCenter& hub, std::function<bool(const std::filesystem::path&)> play, QWidget* window);

  void HandleIn(CommandTarget& target);
  /// Null until the command first ran.
  COscPlayDialog* dialog() const { return dialog_; }

 private:
  void Show();

  SbqBasicMngCenter& hub_;
  const std::function<bool(const std::filesystem::path&)> play_;
  QWidget* window_;
  QPointer<COscPlayDialog> dialog_;
};

/// The space bar pauses and resumes the board wherever the focus is in the program, but in text fields and check boxes.
void AddPauseKey(QWidget& window, SbqBasicMngCenter& hub);

}  // namespace korvane
