#include "boardui/board_status.h"

#include "device/board/device_manager.h"
#include "panes/qt_text.h"
#include "panes/ui_thread.h"

namespace korvane {

BoardStatus::BoardStatus(UsbBrasko& devices, std::function<bool(const BasicDev&)> usable)
    : QLabel(tr("Not Connected")) {
  setTextFormat(Qt::PlainText);  // a board chooses its own name
  notices_ = devices.AddNotice(
      kAllDeviceEvents, [this, &devices, usable = std::move(usable)](DeviceEvent event, const std::string& name) {
        QString text = event == DeviceEvent::kOpenFailed ? tr("Other Software Using Device") : tr("Not Connected");
        const auto board = event == DeviceEvent::kReady ? devices.FindDeviceByName(name) : nullptr;
        if (board && usable(*board->info())) text = ToQString(name) + tr("Connected");
        PostToUi(this, [this, text] { setText(text); });
      });
}

}  // namespace korvane
