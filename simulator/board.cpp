#include "simulator/board.h"

#include <fmt/format.h>

#include "simulator/firmware/firmware.h"
#include "simulator/pseudo_terminal.h"

namespace korvane::simulator {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr std::size_t kLogLength = 4096;

template <typename Entry>
void Log(std::deque<Entry>& log, Entry entry) {
  if (log.size() == kLogLength) log.pop_front();
  log.push_back(std::move(entry));
}

}  // namespace

Board::Board(BoardModel model, int socket, Pace pace)
    : model_(std::move(model)),
      socket_(socket),
      surroundings_{.pace = pace},
      firmware_(std::make_unique<Firmware>(model_, surroundings_, pipes_)),
      thread_([this](const std::stop_token& stop) { Run(stop); }) {}

Board::~Board() {
  thread_.request_stop();
  thread_.join();
  Unplug();
}

std::string Board::DisplayName() const {
  return fmt::format("{}({})", model_.name, model_.IsSerial() ? SerialInfo().number : UsbInfo().port.BoardIndex());
}

void Board::Plug() {
  const std::lock_guard plug_lock(plug_mutex_);
  {
    const std::lock_guard lock(mutex_);
    if (plugged_) return;
    if (model_.IsSerial()) {
      terminal_ = std::make_unique<PseudoTerminal>([this](std::span<std::uint8_t> bytes) { ReceiveSerial(bytes); });
      terminal_->Hold(held_);
      terminal_path_ = terminal_->path();
    }
    plugged_ = true;
  }
  plug_watchers_.Notify(true);
}

void Board::Unplug() {
  const std::lock_guard plug_lock(plug_mutex_);
  std::unique_lock lock(mutex_);
  if (!std::exchange(plugged_, false)) return;
  unplug_due_ = false;
  claim_.reset();
  pipes_.EndReads(UsbOutcome::kUnplugged);
  pipes_.DropEverything();
  serial_input_.clear();
  firmware_ = std::make_unique<Firmware>(model_, surroundings_, pipes_);
  auto terminal = std::move(terminal_);
  lock.unlock();

  terminal.reset();  // Its thread may be waiting for the lock.
  plug_watchers_.Notify(false);
}

void Board::SetInput(int channel, const Signal& signal) {
  const std::lock_guard lock(mutex_);
  surroundings_.inputs.at(channel - 1) = signal;
}

void Board::SetFaults(Faults faults) {
  const std::lock_guard lock(mutex_);
  surroundings_.faults = std::move(faults);
  Deliver();
}

void Board::SetHeld(bool held) {
  const std::lock_guard lock(mutex_);
  held_ = held;
  if (terminal_) terminal_->Hold(held);
}

void Board::InjectReply(const Bytes& reply) {
  const std::lock_guard lock(mutex_);
  pipes_.SendReply(reply);
  Deliver();
}

bool Board::IsPlugged() const {
  const std::lock_guard lock(mutex_);
  return plugged_;
}

bool Board::IsOpen() const {
  const std::lock_guard lock(mutex_);
  return terminal_ ? terminal_->IsOpen() : claim_.has_value();
}

int Board::Identifications() const {
  const std::lock_guard lock(mutex_);
  return identifications_;
}

OscilloscopeState Board::Oscilloscope() const {
  const std::lock_guard lock(mutex_);
  return firmware_->Oscilloscope();
}

GeneratorState Board::Generator() const {
  const std::lock_guard lock(mutex_);
  return firmware_->Generator();
}

std::vector<Bytes> Board::Packets() const {
  const std::lock_guard lock(mutex_);
  return {packets_.begin(), packets_.end()};
}

std::vector<Command> Board::Commands() const {
  const std::lock_guard lock(mutex_);
  return {commands_.begin(), commands_.end()};
}

void Board::ClearLogs() {
  const std::lock_guard lock(mutex_);
  packets_.clear();
  commands_.clear();
}

Subscription Board::WatchPlug(std::function<void(bool)> watcher) {
  return plug_watchers_.Subscribe(std::move(watcher));
}

UsbDeviceInfo Board::UsbInfo() const {
  return {kVendor, static_cast<std::uint16_t>(model_.product), {1, {static_cast<std::uint8_t>(socket_)}}};
}

std::string Board::SerialDeviceName() const { return fmt::format("ttyACM{}", socket_ - 1); }

SerialPortInfo Board::SerialInfo() const {
  const std::lock_guard lock(mutex_);
  return {ComNumberOf(SerialDeviceName()).value(), terminal_path_, kVendor, UsbInfo().product};
}

std::vector<std::uint8_t> Board::Endpoints() const {
  const std::lock_guard lock(mutex_);
  if (surroundings_.faults.no_reply_pipe) return {kCommandEndpoint, kSampleEndpoint};
  return {kCommandEndpoint, kReplyEndpoint, kSampleEndpoint};
}

std::optional<Board::Claim> Board::TryClaim() {
  const std::lock_guard lock(mutex_);
  if (!plugged_ || held_ || claim_ || model_.IsSerial()) return std::nullopt;
  return claim_ = ++last_claim_;
}

void Board::Release(Claim claim) {
  const std::lock_guard lock(mutex_);
  if (claim_ != claim) return;
  claim_.reset();
  pipes_.EndReads(UsbOutcome::kCancelled);
  firmware_->Disconnect();
}

UsbResult Board::Write(Claim claim, std::span<const std::uint8_t> packet) {
  const std::lock_guard lock(mutex_);
  if (claim_ != claim) return {UsbOutcome::kUnplugged};
  if (surroundings_.faults.halted) return {UsbOutcome::kFailed};
  Receive(packet);
  return {UsbOutcome::kCompleted, packet.size()};
}

void Board::SubmitRead(Claim claim, Pipes::Read read) {
  const std::lock_guard lock(mutex_);
  if (claim_ != claim) return read.done({UsbOutcome::kUnplugged});
  pipes_.Submit(std::move(read));
  Deliver();
}

void Board::CancelRead(const void* key) {
  const std::lock_guard lock(mutex_);
  pipes_.Cancel(key);
}

void Board::Run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  const auto rescheduled = [this] { return reschedule_; };
  while (!stop.stop_requested()) {
    if (const auto due = firmware_->Due()) {
      changed_.wait_for(lock, stop, std::chrono::ceil<std::chrono::microseconds>(Seconds(*due - Now())), rescheduled);
    } else {
      changed_.wait(lock, stop, rescheduled);
    }
    reschedule_ = false;
    if (unplug_due_) {
      lock.unlock();
      Unplug();
      lock.lock();
    }
    firmware_->Advance(Now());
    Deliver();
  }
}

double Board::Now() const { return Seconds(std::chrono::steady_clock::now() - made_).count(); }

void Board::Receive(std::span<const std::uint8_t> packet) {
  Log(packets_, Bytes(packet.begin(), packet.end()));
  if (auto& left = surroundings_.faults.unplug_after_packets; left && !Strikes(*left)) {
    left.reset();
    unplug_due_ = true;
  }
  if (!unplug_due_) {
    const bool was_identified = firmware_->IsIdentified();
    if (auto command = firmware_->Receive(packet, Now())) Log(commands_, std::move(*command));
    if (!was_identified && firmware_->IsIdentified()) ++identifications_;
    Deliver();
  }
  reschedule_ = true;
  changed_.notify_one();
}

void Board::ReceiveSerial(std::span<const std::uint8_t> bytes) {
  const std::lock_guard lock(mutex_);
  if (!plugged_) return;
  serial_input_.insert(serial_input_.end(), bytes.begin(), bytes.end());
  while (const std::size_t length = firmware_->PacketLength(serial_input_)) {
    Receive(std::span(serial_input_).first(length));
    serial_input_.erase(serial_input_.begin(), serial_input_.begin() + static_cast<std::ptrdiff_t>(length));
  }
}

void Board::Deliver() {
  if (terminal_) {
    terminal_->Send(pipes_.TakeAll(surroundings_.faults));
  } else {
    pipes_.Deliver(surroundings_.faults);
  }
}

}  // namespace korvane::simulator
