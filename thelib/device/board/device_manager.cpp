#include "device/board/device_manager.h"

namespace korvane {

UsbBrasko::UsbBrasko(Buses buses, BoardOptions options)
    : buses_(std::move(buses)), options_(std::move(options)), detector_(buses_, options_) {}

UsbBrasko::~UsbBrasko() {
  worker_.Stop();
  detector_.Unregister();
  for (const auto& board : boards_) board->Retire();
}

Subscription UsbBrasko::AddNotice(unsigned event_mask, NoticeCallback callback) {
  return subscribers_.Subscribe([event_mask, callback = std::move(callback)](DeviceEvent event, const auto& name) {
    if (event_mask & static_cast<unsigned>(event)) callback(event, name);
  });
}

void UsbBrasko::OpenPresentDevices() {
  worker_.Post([this] {
    if (!std::exchange(watching_, true)) {
      detector_.RegisterDevNotify([this](const FoundBoard& found, bool arrived) {
        worker_.Post([this, found, arrived] { OnDeviceChange(found, arrived); });
      });
    }
    for (const FoundBoard& found : detector_.EnumerateDevices()) OnDeviceChange(found, true);
  });
  worker_.Flush();
}

std::vector<std::shared_ptr<BasicUsbDev>> UsbBrasko::GetDevices() const {
  const std::lock_guard lock(mutex_);
  return boards_;
}

std::vector<std::string> UsbBrasko::GetReadyDeviceNames() const {
  std::vector<std::string> names;
  for (const auto& board : GetDevices()) {
    if (board->IsReady()) names.push_back(board->GetDisplayName());
  }
  return names;
}

std::shared_ptr<BasicUsbDev> UsbBrasko::FindDeviceByName(std::string_view display_name) const {
  for (const auto& board : GetDevices()) {
    if (board->GetDisplayName() == display_name) return board;
  }
  return nullptr;
}

std::shared_ptr<BasicUsbDev> UsbBrasko::FindDevice(const devinfo& identity) const {
  for (const auto& board : GetDevices()) {
    if (board->identity() == identity) return board;
  }
  return nullptr;
}

void UsbBrasko::OnDeviceChange(const FoundBoard& found, bool arrived) {
  const auto listed = FindDevice(found.identity);
  if (arrived && !listed) OpenDevice(found);
  if (!arrived && listed) RemoveDevice(listed);
}

void UsbBrasko::OpenDevice(const FoundBoard& found) {
  const auto board = std::make_shared<BasicUsbDev>(
      found.identity, found.open_link, options_, [this](BasicUsbDev& sender, BasicUsbDev::Event event) {
        worker_.Post([this, event, weak = sender.weak_from_this()] { OnDeviceEvent(weak.lock(), event); });
      });
  const bool opened = board->StartIdentify();
  if (!opened && !options_.retry_allowed) return;
  {
    const std::lock_guard lock(mutex_);
    boards_.push_back(board);
  }
  if (opened) return;
  unopened_.push_back(board);
  ScheduleRetry();
  subscribers_.Notify(DeviceEvent::kOpenFailed, board->GetDisplayName());
}

void UsbBrasko::OnDeviceEvent(const std::shared_ptr<BasicUsbDev>& board, BasicUsbDev::Event event) {
  // After a quick replug the same socket holds a new board, which the news of the old one does not concern.
  if (!board || FindDevice(board->identity()) != board) return;
  if (event == BasicUsbDev::Event::kLost) return RemoveDevice(board);
  subscribers_.Notify(DeviceEvent::kReady, board->GetDisplayName());
}

void UsbBrasko::RemoveDevice(const std::shared_ptr<BasicUsbDev>& board) {
  board->Retire();
  subscribers_.Notify(DeviceEvent::kRemoved, board->GetDisplayName());
  std::erase(unopened_, board);
  const std::lock_guard lock(mutex_);
  std::erase(boards_, board);
}

void UsbBrasko::ScheduleRetry() {
  if (unopened_.empty() || retry_alarm_.IsSet()) return;
  retry_alarm_.Set(options_.timing.open_retry, [this] { OnRetryTimer(); });
}

void UsbBrasko::OnRetryTimer() {
  std::erase_if(unopened_, [](const auto& board) { return board->StartIdentify(); });
  ScheduleRetry();
}

}  // namespace korvane
