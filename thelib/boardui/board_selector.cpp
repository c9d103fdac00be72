#include "boardui/board_selector.h"

#include <QWheelEvent>

#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "panes/ui_thread.h"

namespace korvane {
namespace {

QString PlaceholderText() { return BoardSelector::tr("USB Device(not connected)"); }

}  // namespace

BoardSelector::BoardSelector(UsbBrasko& devices, Options options, QWidget* parent)
    : QComboBox(parent), devices_(devices), options_(std::move(options)) {
  setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
  connect(this, &QComboBox::textActivated, this, &BoardSelector::OnPicked);
  notices_ = devices_.AddNotice(kReadyAndRemovedEvents, [this](DeviceEvent event, const std::string& name) {
    PostToUi(this, [this, event, name = ToQString(name)] { OnDeviceChanged(event, name); });
  });
}

void BoardSelector::OpenFirstEntry() { FallBack({}); }

void BoardSelector::showPopup() {
  Refill();
  QComboBox::showPopup();
}

// A turn of the wheel meant for the settings below must not change the source.
void BoardSelector::wheelEvent(QWheelEvent* event) { event->ignore(); }

QStringList BoardSelector::SuitableBoards() const {
  QStringList names;
  for (const std::string& name : devices_.GetReadyDeviceNames()) {
    const auto board = devices_.FindDeviceByName(name);
    if (board && options_.is_suitable(*board->info())) names << ToQString(name);
  }
  return names;
}

void BoardSelector::Refill() {
  const QStringList boards = SuitableBoards();
  const bool unconnected =
      options_.placeholder == Placeholder::kWithoutAnyBoard ? devices_.GetReadyDeviceNames().empty() : boards.isEmpty();
  clear();
  addItems(options_.fixed_entries + boards);
  if (unconnected) addItem(PlaceholderText());
  setPlaceholderText(PlaceholderText());
  setCurrentIndex(findText(current_.isEmpty() ? PlaceholderText() : current_));
}

void BoardSelector::OnPicked(const QString& entry) {
  if (entry == PlaceholderText()) {
    ShowMessage(this, tr("USB device not detected, make sure the correct connection!"));
  } else if (entry != current_ && (!options_.may_leave || options_.may_leave())) {
    if (!Open(entry)) FallBack(entry);
  }
  Refill();
}

void BoardSelector::OnDeviceChanged(DeviceEvent event, const QString& name) {
  if (event == DeviceEvent::kRemoved && name == current_) FallBack(name);
  if (event == DeviceEvent::kReady && name != current_ && SuitableBoards().contains(name)) {
    const bool takes_over = current_.isEmpty() || (options_.may_take_over && options_.may_take_over());
    if (takes_over && !Open(name)) FallBack(name);
  }
}

bool BoardSelector::Open(const QString& entry) {
  current_ = entry;
  Refill();
  return options_.open(entry);
}

void BoardSelector::FallBack(const QString& lost_board) {
  for (const QString& entry : options_.fixed_entries + SuitableBoards()) {
    if (entry != lost_board && Open(entry)) return;
  }
  Open({});
}

}  // namespace korvane
