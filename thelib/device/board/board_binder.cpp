#include "device/board/board_binder.h"

namespace korvane {

BoardBinder::BoardBinder(UsbBrasko& devices, const Post& post, Options options)
    : devices_(devices), options_(std::move(options)) {
  notices_ = devices_.AddNotice(kReadyAndRemovedEvents, [this, post](DeviceEvent event, const std::string& name) {
    post([this, event, name] { OnNotice(event, name); });
  });
  const std::vector<std::string> ready = devices_.GetReadyDeviceNames();
  if (options_.choice == Choice::kFirst) {
    for (const std::string& name : ready) Bind(name);
  } else {
    for (auto name = ready.rbegin(); name != ready.rend() && !Bind(*name); ++name) {
    }
  }
}

bool BoardBinder::HasPart(const std::string& display_name) const {
  const auto board = devices_.FindDeviceByName(display_name);
  return board && board->info()->HasCapability(options_.part);
}

bool BoardBinder::Bind(const std::string& display_name) {
  const std::string bound = options_.bound();
  const bool free = bound.empty() || (options_.choice == Choice::kNewest && bound != display_name);
  return free && HasPart(display_name) && options_.bind(display_name);
}

void BoardBinder::OnNotice(DeviceEvent event, const std::string& display_name) {
  if (event == DeviceEvent::kReady) {
    // A failed move to a newer board may have let go of the one before.
    const std::string before = options_.bound();
    Bind(display_name);
    if (options_.bound() != before) Changed();
  } else if (!display_name.empty() && options_.bound() == display_name) {
    options_.unbind();
    Changed();
  }
}

void BoardBinder::Changed() const {
  if (options_.on_changed) options_.on_changed();
}

}  // namespace korvane
