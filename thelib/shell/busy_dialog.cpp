#include "shell/busy_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <future>
#include <thread>

#include "panes/ui_thread.h"

namespace korvane {
namespace {

constexpr std::chrono::milliseconds kPatience{200};

class BusyDialog : public QDialog {
 public:
  BusyDialog(QWidget* parent, const QString& text)
      : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QApplication::applicationName());
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(text));
    layout->addWidget(bar);
  }

  /// The task cannot be interrupted.
  void reject() override {}
};

}  // namespace

void RunWithProgress(QWidget* parent, const QString& text, const std::function<void()>& task) {
  BusyDialog dialog(parent->window(), text);
  std::promise<void> done;
  const std::future<void> result = done.get_future();
  const std::jthread thread([&] {
    task();
    done.set_value();
    PostToUi(&dialog, [&dialog] { dialog.accept(); });
  });
  if (result.wait_for(kPatience) == std::future_status::timeout) dialog.exec();
}

}  // namespace korvane
