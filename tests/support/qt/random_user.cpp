#include "tests/support/qt/random_user.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QThread>
#include <QWindow>

#include "platform/paths.h"
#include "tests/support/qt/desktop_opener.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

// No slash and no "..": a typed folder stays below the current one.
constexpr const char* kTexts[] = {"0",   "1",    "2",     "7",   "50", "-1",      "0.5",
                                  "300", "4096", "20000", "1e3", "x",  "0,0.5,1", "99999999999"};
constexpr Qt::Key kKeys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Up, Qt::Key_Down,
                             Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Delete, Qt::Key_F2,  Qt::Key_C,  Qt::Key_End};

int FromEnvironment(const char* name, int fallback) {
  return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

QWidget* Blocker() {
  QWidget* popup = QApplication::activePopupWidget();
  return popup != nullptr ? popup : QApplication::activeModalWidget();
}

}  // namespace

RandomUser::RandomUser(QWidget& main_window, unsigned seed)
    : main_window_(main_window),
      random_(static_cast<unsigned>(FromEnvironment("RANDOM_USER_SEED", static_cast<int>(seed)))) {}

void RandomUser::RunAndQuit(int steps, std::function<void()> quit) {
  quit_ = std::move(quit);
  quit_done_ = false;
  steps_to_quit_ = 500;
  Run(steps);
  EXPECT_TRUE(quit_done_);
  quit_ = nullptr;
}

void RandomUser::Run(int steps) {
  // Guides and folders that it opens go to a stand-in, not to the desktop of the machine.
  const DesktopOpener desktop;
  DialogScript dialogs;
  dialogs.LeaveAllOpen();
  const std::filesystem::path usual_folder = std::filesystem::current_path();
  std::filesystem::current_path(HomeDirectory());
  steps_left_ = FromEnvironment("RANDOM_USER_STEPS", steps);
  // Quitting is the test's business.
  FindAction(main_window_, "exit").blockSignals(true);
  finished_ = false;
  Advance();
  EXPECT_TRUE(WaitFor([this] { return finished_; }, std::chrono::hours(1)));
  EXPECT_TRUE(WaitFor(DesktopOpener::Idle));
  std::filesystem::current_path(usual_folder);
}

void RandomUser::Advance() {
  // A step that opens a dialog returns only when later steps, in the dialog's event loop, have closed it. But QTest's
  // clicks and keys also handle the waiting events, and a step that began there would nest without end.
  const int loop = QThread::currentThread()->loopLevel();
  if (!step_loops_.empty() && step_loops_.back() == loop) {
    QTimer::singleShot(1, [this] { Advance(); });
    return;
  }
  const bool quit_due = quit_ && !quit_done_;
  finished_ = steps_left_ == 0 && step_loops_.empty() && Blocker() == nullptr && !quit_due;
  if (finished_) return;
  QTimer::singleShot(1, [this] { Advance(); });
  step_loops_.push_back(loop);
  if (steps_left_ > 0) {
    --steps_left_;
    Step();
  } else if (quit_due) {
    if (const QWidget* blocker = Blocker(); blocker != nullptr || --steps_to_quit_ <= 0) {
      Log(QString("quit with %1 open").arg(blocker != nullptr ? blocker->metaObject()->className() : "nothing"));
      quit_done_ = true;
      quit_();
    } else {
      Step();
    }
  } else if (quit_) {
    // The quit closes what is open by itself.
  } else if (QWidget* blocker = Blocker()) {
    blocker->close();
  }
  step_loops_.pop_back();
}

void RandomUser::Step() {
  if (!mishaps_.empty() && OneIn(40)) {
    Log("mishap");
    return Any(mishaps_)();
  }
  QWidget* window = Blocker();
  if (auto* files = qobject_cast<QFileDialog*>(window)) return AnswerFileDialog(*files);
  const bool blocked = window != nullptr;
  if (!blocked) {
    QWidgetList windows = QApplication::topLevelWidgets();
    windows.removeIf([](const QWidget* other) { return !other->isVisible() || other->windowType() == Qt::ToolTip; });
    // A launcher's main window may stay hidden behind what it shows: its commands still work.
    if (windows.isEmpty() || (!main_window_.isVisible() && OneIn(8))) return ChooseCommand(main_window_);
    window = OneIn(3) || !main_window_.isVisible() ? Any(windows) : &main_window_;
  }
  if (window != &main_window_ && OneIn(15)) {
    Log("close " + window->windowTitle());
    window->close();
    return;
  }
  if (!window->isActiveWindow() && window->windowType() != Qt::Popup) window->activateWindow();
  if (!blocked && OneIn(8)) return ChooseCommand(*window);
  OneIn(4) ? UseKeys(*window) : UseMouse(*window);
}

void RandomUser::AnswerFileDialog(QFileDialog& dialog) {
  std::vector<std::filesystem::path> paths = {HomeDirectory() / "new"};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(HomeDirectory())) paths.push_back(entry);
  auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
  if (name == nullptr || OneIn(4)) return dialog.reject();
  dialog.selectNameFilter(dialog.nameFilters().value(Below(4)));
  name->setText(QString::fromStdString(Any(paths)));
  Log("file " + name->text());
  static_cast<QDialog&>(dialog).accept();
}

void RandomUser::ChooseCommand(QWidget& window) {
  QList<QAction*> actions = window.findChildren<QAction*>();
  actions.removeIf([](const QAction* action) { return !action->isEnabled() || action->statusTip().isEmpty(); });
  if (actions.isEmpty()) return;
  QAction* action = Any(actions);
  Log("command " + action->text());
  action->trigger();
}

QPoint RandomUser::AnyPointOf(QWidget& window) {
  QWidgetList widgets = window.findChildren<QWidget*>();
  widgets.removeIf(
      [&](const QWidget* widget) { return widget->window() != &window || widget->visibleRegion().isEmpty(); });
  widgets << &window;
  // Lists and grids hold many controls in one widget.
  for (QWidget* widget : QWidgetList(widgets)) {
    if (const auto* list = qobject_cast<QAbstractItemView*>(widget)) widgets << QWidgetList(10, list->viewport());
  }
  const QWidget* widget = Any(widgets);
  return widget->mapTo(&window, QPoint(Below(std::max(1, widget->width())), Below(std::max(1, widget->height()))));
}

void RandomUser::UseMouse(QWidget& window) {
  // Through the window, as a real mouse: popups, modality and grabs all apply.
  const QPointer<QWindow> target = window.windowHandle();
  QPoint point = AnyPointOf(window);
  const QWidget* under = window.childAt(point);
  Log(QString("mouse on %1 at %2, %3")
          .arg((under != nullptr ? under : &window)->metaObject()->className())
          .arg(point.x())
          .arg(point.y()));
  if (OneIn(8)) {
    QWheelEvent wheel(point, window.mapToGlobal(point), {}, {0, OneIn(2) ? 120 : -120}, {}, {}, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(target, &wheel);
    return;
  }
  if (OneIn(12)) return QTest::mouseDClick(target, Qt::LeftButton, {}, point);
  const Qt::MouseButton button = OneIn(8) ? Qt::RightButton : Qt::LeftButton;
  QTest::mousePress(target, button, {}, point);
  if (target && OneIn(6)) {
    point += QPoint(Below(300) - 150, Below(200) - 100);
    point = {std::clamp(point.x(), 1, std::max(1, target->width() - 1)),
             std::clamp(point.y(), 1, std::max(1, target->height() - 1))};
    QTest::mouseMove(target, point);
  }
  if (target) QTest::mouseRelease(target, button, {}, point);
}

void RandomUser::UseKeys(QWidget& window) {
  const QPointer<QWindow> target = window.windowHandle();
  Qt::Key key = Any(kKeys);
  if (OneIn(2)) {
    const std::string_view text = Any(kTexts);
    Log(QString("type ") + text.data());
    for (const char letter : text) {
      if (target) QTest::keyPress(target, letter);
    }
    key = Qt::Key_Return;
  }
  Log("key " + QKeySequence(key).toString());
  if (target) QTest::keyPress(target, key);
  if (target) QTest::keyRelease(target, key);
}

void RandomUser::Log(const QString& what) const {
  if (qEnvironmentVariableIsSet("RANDOM_USER_LOG")) qInfo("%d: %s", steps_left_, qPrintable(what));
}

}  // namespace korvane::test
