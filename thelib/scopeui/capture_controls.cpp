#include "scopeui/capture_controls.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>

#include "panes/message_box.h"
#include "panes/ui_thread.h"
#include "platform/settings.h"
#include "scope/hub/auto_recorder.h"
#include "scopeui/scope_commands.h"

namespace korvane {
namespace {

constexpr char kCountKey[] = "Osc_Capture_Num";
constexpr int kCounts[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};

}  // namespace

CaptureControls::CaptureControls(CSbqRecordMng& recorder, Settings& settings, QWidget* window)
    : QObject(window),
      recorder_(recorder),
      settings_(settings),
      entries_(new QActionGroup(this)),
      list_(new QComboBox(window)) {
  const QString prompt = tr("The number of frames that Capture records");
  list_->setObjectName("capture_count");
  list_->setToolTip(tr("Capture Num"));
  list_->setStatusTip(prompt);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setMaxVisibleItems(std::size(kCounts));
  for (const int count : kCounts) {
    list_->addItem(QString::number(count), count);
    QAction* entry = entries_->addAction(QString::number(count));
    entry->setCheckable(true);
    entry->setStatusTip(prompt);
    connect(entry, &QAction::triggered, this, [this, count] { SetCount(count); });
  }
  SetCount(settings.GetInt(kCountKey, kCounts[0]));
  connect(list_, &QComboBox::activated, this, [this] { SetCount(list_->currentData().toInt()); });

  finished_ = recorder.OnFinished([this, window](const Status& status) {
    PostToUi(this, [this, window, status] { ReportFailure(window, status); });
  });
}

void CaptureControls::FillCountMenu(QMenu* menu) const { menu->addActions(entries_->actions()); }

void CaptureControls::SetCount(int count) {
  const int index = std::max(0, list_->findData(count));
  list_->setCurrentIndex(index);
  entries_->actions().at(index)->setChecked(true);
  settings_.SetInt(kCountKey, kCounts[index]);
}

void CaptureControls::ToggleRecording() {
  if (recorder_.IsRecording()) {
    recorder_.Stop();
  } else {
    recorder_.Start(list_->currentData().toInt());
  }
}

void CaptureControls::HandleIn(CommandTarget& target) {
  target.Handle(
      command::kCapture, [this] { ToggleRecording(); },
      [this] { return CommandState{.checked = recorder_.IsRecording()}; });
}

}  // namespace korvane
