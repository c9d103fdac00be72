#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>

namespace korvane::test {

/// Plays the user for the modal dialogs that open while it lives. Say what to do before the click that opens them:
///
///     DialogScript dialogs;
///     dialogs.ChooseFile(folder / "a.csv");
///     Trigger(frame, "Save");
///     EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
///
/// Message boxes are recorded and answered with their default button, unless `Answer` has named another. Other dialogs
/// go to the queued steps in turn. A dialog without a step, or a step without a dialog, fails the test.
class DialogScript {
 public:
  DialogScript();
  ~DialogScript();

  /// Runs `step` on the next dialog. A dialog that the step leaves open is cancelled.
  void Then(std::function<void(QDialog&)> step);
  /// Accepts the next dialog, a file dialog, with this path and the first filter that contains `filter`.
  void ChooseFile(const std::filesystem::path& path, const QString& filter = {});
  /// Presses this button in the next message box that has it.
  void Answer(QMessageBox::StandardButton button) { answers_.push_back(button); }
  /// For a test that works the dialogs by other means.
  void LeaveAllOpen() { passive_ = true; }

  /// The texts of the message boxes since the last call.
  QStringList TakeMessages() { return std::exchange(messages_, {}); }
  bool HasMessages() const { return !messages_.isEmpty(); }

  /// Called for every dialog that begins a modal loop.
  void Handle(QDialog& dialog);

 private:
  std::deque<std::function<void(QDialog&)>> steps_;
  std::deque<QMessageBox::StandardButton> answers_;
  QStringList messages_;
  DialogScript* outer_;
  bool passive_ = false;
};

/// Routes modal dialogs to the newest script. Without one they fail the test instead of hanging it.
void WatchForUnexpectedDialogs();

}  // namespace korvane::test
