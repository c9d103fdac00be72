#include "device/sources/board_source.h"

namespace korvane {

BasicHsfSbqUsbWave0::BasicHsfSbqUsbWave0(std::shared_ptr<BasicUsbDev> device, std::shared_ptr<const BasicDev> info,
                                         BoardPart part)
    : device_(std::move(device)), info_(std::move(info)), part_(part) {
  device_->Attach(*this, part_);
}

bool BasicHsfSbqUsbWave0::StartWhenReady(std::function<void()> start) {
  switch (device_->IdentifyWithCallback(*this)) {
    case BasicUsbDev::Claim::kRefused: return false;
    case BasicUsbDev::Claim::kWaiting: waiting_start_ = std::move(start); return true;
    case BasicUsbDev::Claim::kGranted: break;
  }
  waiting_start_ = nullptr;
  answer_state_.reset();
  DropCommandsBeforeStart();
  SendCommand(kAllChannels, CommandCode::kPrepare);
  start();
  return true;
}

void BasicHsfSbqUsbWave0::RequestClose() {
  waiting_start_ = nullptr;
  device_->RequestClose(*this);
}

void BasicHsfSbqUsbWave0::OnDeviceReady() {
  const Lock lock(mutex_);
  if (waiting_start_) StartWhenReady(waiting_start_);
}

void BasicHsfSbqUsbWave0::OnCommandSent(CommandCode code) {
  const Lock lock(mutex_);
  answer_state_ = code;
  NoteCommandSent(code);
}

}  // namespace korvane
