// A board's life: opening, identification, claims and closing. Its traffic is in board_traffic.cpp.

#include "device/board/board.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr auto kPauseAfterArrival = 100ms;
constexpr auto kSerialPauseBeforePattern = 500ms;
constexpr int kIdentifyAttempts = 2;
constexpr unsigned kAnyPart = ~0U;

std::chrono::milliseconds IdentifyLimit(ProtocolClass protocol, const BoardTiming& timing) {
  if (protocol == ProtocolClass::kUsbDev) return timing.serial_identify_limit;
  return protocol == ProtocolClass::kUsbDev20 ? timing.usb20_identify_limit : timing.ver5_identify_limit;
}

}  // namespace

BasicUsbDev::BasicUsbDev(const devinfo& identity, LinkOpener open_link, const BoardOptions& options,
                         EventCallback on_event)
    : identity_(identity),
      open_link_(std::move(open_link)),
      options_(options),
      on_event_(std::move(on_event)),
      info_(std::make_shared<BasicDev>(InfoBlock{}, identity)) {}

BasicUsbDev::~BasicUsbDev() {
  worker_.Stop();
  link_.reset();
}

std::shared_ptr<const BasicDev> BasicUsbDev::info() const {
  const std::lock_guard lock(mutex_);
  return info_;
}

bool BasicUsbDev::IsReady() const {
  const std::lock_guard lock(mutex_);
  return identified_ && !lost_;
}

bool BasicUsbDev::IsOpen() const { return phase() != Phase::kClosed; }

BasicUsbDev::Phase BasicUsbDev::phase() const {
  const std::lock_guard lock(mutex_);
  return phase_;
}

BoardLink& BasicUsbDev::link() const {
  const std::lock_guard lock(mutex_);
  return *link_;
}

bool BasicUsbDev::StartIdentify() {
  const std::lock_guard lock(mutex_);
  return Open(kPauseAfterArrival);
}

BasicUsbDev::Claim BasicUsbDev::IdentifyWithCallback(BoardListener& listener) {
  std::unique_lock lock(mutex_);
  closed_.wait(lock, [this] { return phase_ != Phase::kClosing; });
  if (!Open(0ms)) return Claim::kRefused;
  const bool granted = phase_ == Phase::kOpen;
  listeners_.SetUse(listener, granted ? DevCallBackMng::Use::kActive : DevCallBackMng::Use::kWaiting);
  return granted ? Claim::kGranted : Claim::kWaiting;
}

bool BasicUsbDev::Open(std::chrono::milliseconds settle) {
  if (lost_) return false;
  if (phase_ != Phase::kClosed) return true;

  LinkEvents events;
  events.on_reply = [this, opening = opening_](std::span<const std::uint8_t> bytes) {
    replies_.Push(bytes);
    worker_.Post([this, opening] {
      if (opening == opening_) TakeReply();
    });
  };
  events.on_lost = [this, opening = opening_] {
    worker_.Post([this, opening] {
      if (opening == opening_) Lose();
    });
  };
  auto link = open_link_(std::move(events));
  if (!link) return false;

  link_ = std::move(*link);
  phase_ = Phase::kIdentifying;
  worker_.Post([this, opening = opening_, settle] {
    if (opening == opening_) BeginAttempt(1, settle);
  });
  return true;
}

std::chrono::milliseconds BasicUsbDev::Scaled(std::chrono::milliseconds pause) const {
  return std::chrono::round<std::chrono::milliseconds>(pause * options_.timing.pause_scale);
}

void BasicUsbDev::Pause(std::chrono::milliseconds duration) const {
  // A sleep of no time still waits for a timer, some 60 microseconds, and every capture command that asks for no pause
  // would leave that much later.
  if (const auto scaled = Scaled(duration); scaled > 0ms) SleepFor(worker_.StopToken(), scaled);
}

void BasicUsbDev::PauseUntil(std::chrono::steady_clock::time_point end) const {
  if (const auto left = end - std::chrono::steady_clock::now(); left > 0ns) SleepFor(worker_.StopToken(), left);
}

void BasicUsbDev::BeginAttempt(int attempt, std::chrono::milliseconds settle) {
  attempt_ = attempt;
  identification_.reset();  // Whatever comes during the pause is left over from earlier.
  if (protocol_ == ProtocolClass::kUsbDev) settle += kSerialPauseBeforePattern;
  phase_alarm_.Set(Scaled(settle), [this] {
    serial_bytes_.clear();
    serial_gap_alarm_.Cancel();
    identification_.emplace(protocol_, options_.identify, Identification::RandomChallenge());
    phase_alarm_.Set(IdentifyLimit(protocol_, options_.timing), [this] { Lose(); });
    Write(identification_->FirstPacket());
  });
}

void BasicUsbDev::Identify(std::span<const std::uint8_t> reply) {
  if (!identification_) return;
  if (const auto packet = identification_->Step(reply)) {
    Write(*packet);
    return;
  }
  if (identification_->state() == Identification::State::kReady) return FinishIdentification();
  attempt_ < kIdentifyAttempts ? BeginAttempt(attempt_ + 1, 0ms) : Lose();
}

void BasicUsbDev::FinishIdentification() {
  phase_alarm_.Cancel();
  std::unique_lock lock(mutex_);
  info_ = std::make_shared<BasicDev>(identification_->block(), identity_);
  phase_ = Phase::kOpen;
  const bool first_time = !std::exchange(identified_, true);
  lock.unlock();
  identification_.reset();

  listeners_.Broadcast([](BoardListener& listener) { listener.OnDeviceReady(); });
  SendNext();
  if (first_time) on_event_(*this, Event::kReady);
}

void BasicUsbDev::Detach(BoardListener& listener) {
  listeners_.Remove(listener);
  worker_.Post([this] { CloseIfUnused(); });
}

void BasicUsbDev::RequestClose(BoardListener& listener) {
  listeners_.SetUse(listener, DevCallBackMng::Use::kIdle);
  worker_.Post([this] { CloseIfUnused(); });
}

void BasicUsbDev::CloseIfUnused() {
  std::unique_lock lock(mutex_);
  if (phase_ != Phase::kOpen || IsInUse(kAnyPart)) return;
  if (awaited_ == Awaited::kNothing && queue_.empty()) return Close(std::move(lock));

  phase_alarm_.Set(options_.timing.close_limit, [this] {
    std::unique_lock late_lock(mutex_);
    if (IsInUse(kAnyPart)) return;
    if (awaited_ != Awaited::kSamples) return Close(std::move(late_lock));
    // A capture may wait for its trigger for ever, and the stops behind it must still reach the board.
    late_lock.unlock();
    ReleaseQueue();
  });
}

void BasicUsbDev::Close(std::unique_lock<std::mutex> lock, SampleList::State stream_end) {
  phase_ = Phase::kClosing;
  ++opening_;
  queue_.clear();
  std::unique_ptr<BoardLink> link = std::move(link_);
  lock.unlock();

  link.reset();
  replies_.Clear();
  phase_alarm_.Cancel();
  serial_gap_alarm_.Cancel();
  block_alarm_.Cancel();
  draining_block_ = false;
  // Nothing of the link's survives it.
  blocks_owed_ = 0;
  held_back_.reset();
  identification_.reset();
  awaited_ = Awaited::kNothing;
  ++read_number_;
  if (stream_) std::exchange(stream_, nullptr)->End(stream_end);

  lock.lock();
  phase_ = Phase::kClosed;
  closed_.notify_all();
}

void BasicUsbDev::Lose() {
  std::unique_lock lock(mutex_);
  if (std::exchange(lost_, true)) return;
  if (stream_ && link_) {
    // Whichever notice of the loss comes first, the pipe's or the manager's.
    lock.unlock();
    KeepWhatCame();
    lock.lock();
  }
  Close(std::move(lock), SampleList::State::kLost);
  listeners_.Broadcast([this](BoardListener& listener) {
    listeners_.SetUse(listener, DevCallBackMng::Use::kIdle);
    listener.OnBoardLost();
  });
  on_event_(*this, Event::kLost);
}

void BasicUsbDev::Retire() {
  {
    // One limit for a capture that never ends, and one for the stops behind it.
    std::unique_lock lock(mutex_);
    closed_.wait_for(lock, 2 * options_.timing.close_limit,
                     [this] { return phase_ != Phase::kOpen || IsInUse(kAnyPart); });
  }
  worker_.Post([this] { Lose(); });
  worker_.Flush();
}

}  // namespace korvane
