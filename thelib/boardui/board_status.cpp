#include "boardui/board_status.h"

#include "device/board/device_manager.h"
#include "panes/qt_text.h"
#include "panes/ui_thread.h"

namespace korvane {
namespace {

QString Connected(const std::string& name) { return ToQString(name) + BoardStatus::tr("Connected"); }

}  // namespace

BoardStatus::BoardStatus(UsbBrasko& devices, Options options)
    : QLabel(tr("Not Connected")), options_(std::move(options)) {
  setTextFormat(Qt::PlainText);  // a board chooses its own name
  notices_ = devices.AddNotice(kAllDeviceEvents, [this, &devices](DeviceEvent event, const std::string& name) {
    QString text = event == DeviceEvent::kOpenFailed ? tr("Other Software Using Device") : tr("Not Connected");
    const auto board = event == DeviceEvent::kReady ? devices.FindDeviceByName(name) : nullptr;
    if (board && options_.usable(*board->info())) text = Connected(name);
    PostToUi(this, [this, event, name = ToQString(name), text] { OnNotice(event, name, text); });
  });
}

void BoardStatus::BoardInUseChanged() {
  const std::string in_use = BoardInUse();
  setText(in_use.empty() ? tr("Not Connected") : Connected(in_use));
}

void BoardStatus::OnNotice(DeviceEvent event, const QString& name, const QString& text) {
  const std::string in_use = BoardInUse();
  if (in_use.empty()) {
    setText(text);
  } else if (event == DeviceEvent::kRemoved && name == ToQString(in_use)) {
    setText(tr("Not Connected"));  // the source lets go of it next
  } else {
    setText(Connected(in_use));
  }
}

std::string BoardStatus::BoardInUse() const { return options_.board_in_use ? options_.board_in_use() : std::string(); }

}  // namespace korvane
