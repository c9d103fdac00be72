#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <random>
#include <vector>

class QFileDialog;

namespace korvane::test {

/// Clicks, drags, types and chooses commands at random, in a program's windows and in every dialog that they open. In
/// file dialogs it keeps to the test's home folder.
///
/// RANDOM_USER_SEED and RANDOM_USER_STEPS in the environment give other and longer runs (the seed replaces the one that
/// the test gives); RANDOM_USER_LOG prints each step.
class RandomUser {
 public:
  explicit RandomUser(QWidget& main_window, unsigned seed = 1);

  /// Something else that happens now and then, such as a pulled cable. It may happen while a dialog is open.
  void AddMishap(std::function<void()> mishap) { mishaps_.push_back(std::move(mishap)); }
  /// Returns with every dialog and menu closed.
  void Run(int steps);
  /// Runs as `Run` does, then goes on until a dialog or menu is open, and quits the program there with `quit` (as the
  /// end of a session or the launcher does). Returns once `quit` has closed every dialog and menu.
  void RunAndQuit(int steps, std::function<void()> quit);

 private:
  void Advance();
  void Step();
  void AnswerFileDialog(QFileDialog& dialog);
  void ChooseCommand(QWidget& window);
  void UseMouse(QWidget& window);
  void UseKeys(QWidget& window);
  void Log(const QString& what) const;

  int Below(int limit) { return static_cast<int>(random_() % static_cast<unsigned>(limit)); }
  bool OneIn(int times) { return Below(times) == 0; }
  template <typename Range>
  auto Any(const Range& range) {
    return range[Below(static_cast<int>(std::size(range)))];
  }
  QPoint AnyPointOf(QWidget& window);

  QWidget& main_window_;
  std::vector<std::function<void()>> mishaps_;
  std::function<void()> quit_;  // while it is due
  bool quit_done_ = false;
  int steps_to_quit_ = 0;  // the most that may pass, after the last, before a dialog opens
  std::mt19937 random_;
  int steps_left_ = 0;
  std::vector<int> step_loops_;  // the event loop level of each step under way
  bool finished_ = false;
};

}  // namespace korvane::test
