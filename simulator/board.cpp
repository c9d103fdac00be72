#include "simulator/board.h"

#include <fmt/format.h>

#include "platform/worker.h"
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
      surroundings_{.pace = pace,
                    .stream_pace = pace == Pace::kRealTime ? StreamPace::kRealTime : StreamPace::kInstant},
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

void Board::Unplug() { Pull(false); }

void Board::Pull(bool only_if_due) {
  const std::lock_guard plug_lock(plug_mutex_);
  std::unique_lock lock(mutex_);
  // Pulled and plugged in again since it fell due, the board has another plug-in, which the fault does not concern.
  if (only_if_due && !unplug_due_) return;
  if (!std::exchange(plugged_, false)) return;
  unplug_due_ = false;
  claim_.reset();
  pipes_.EndReads(UsbOutcome::kUnplugged);
  pipes_.DropEverything();
  serial_input_.clear();
  firmware_ = std::make_unique<Firmware>(model_, surroundings_, pipes_);
  auto terminal = std::move(terminal_);
  lock.unlock();

  // Without the lock: the terminal's thread may be waiting for it.
  if (terminal && keeps_pulled_names_) pulled_names_.push_back(PseudoTerminal::PullKeepingNumber(std::move(terminal)));
  terminal.reset();
  plug_watchers_.Notify(false);
}

void Board::SetInput(int channel, const Signal& signal) {
  const std::lock_guard lock(mutex_);
  surroundings_.inputs.at(channel - 1) = signal;
}

void Board::ClearInput(int channel) {
  const std::lock_guard lock(mutex_);
  surroundings_.inputs.at(channel - 1).reset();
}

void Board::SetResponse(const Response& response) {
  const std::lock_guard lock(mutex_);
  surroundings_.generator_to_ch2 = response;
}

void Board::SetStreamPace(StreamPace pace, double burst_seconds) {
  const std::lock_guard lock(mutex_);
  surroundings_.stream_pace = pace;
  surroundings_.burst_seconds = burst_seconds > 0 ? burst_seconds : surroundings_.burst_seconds;
}

void Board::SetLogicPattern(const LogicPattern& pattern) {
  const std::lock_guard lock(mutex_);
  surroundings_.logic_pattern = pattern;
}

LogicPattern Board::logic_pattern() const {
  const std::lock_guard lock(mutex_);
  return surroundings_.logic_pattern;
}

void Board::SetFaults(Faults faults) {
  ChangeFaults([&](Faults& now) { now = std::move(faults); });
}

void Board::ChangeFaults(const std::function<void(Faults&)>& change) {
  const std::lock_guard lock(mutex_);
  change(surroundings_.faults);
  Deliver();
  // A late block may come at another time now.
  reschedule_ = true;
  changed_.notify_one();
}

void Board::SetHeld(bool held) {
  const std::lock_guard lock(mutex_);
  held_ = held;
  if (terminal_) terminal_->Hold(held);
}

void Board::BeforeOwnUnplug(std::function<void()> call) {
  const std::lock_guard lock(mutex_);
  before_own_unplug_ = std::move(call);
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

RecorderState Board::Recorder() const {
  const std::lock_guard lock(mutex_);
  return firmware_->Recorder();
}

LogicState Board::Logic() const {
  const std::lock_guard lock(mutex_);
  return firmware_->Logic();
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

void Board::LogCommandsTo(const std::filesystem::path& path) {
  const std::lock_guard lock(mutex_);
  command_file_.reset();
  if (path.empty()) return;
  command_file_ = std::make_unique<std::ofstream>(path, std::ios::app);
  if (!*command_file_) throw std::runtime_error("Cannot write " + path.string());
}

Subscription Board::WatchPlug(std::function<void(bool)> watcher) {
  return plug_watchers_.Subscribe(std::move(watcher));
}

UsbDeviceInfo Board::UsbInfo() const {
  return {kVendor, static_cast<std::uint16_t>(model_.product), {1, {static_cast<std::uint8_t>(socket_)}}};
}

std::string Board::SerialDeviceName() const { return fmt::format("ttyACM{}", socket_ - 1); }

void Board::KeepPulledTerminalNames() {
  const std::lock_guard plug_lock(plug_mutex_);
  keeps_pulled_names_ = true;
}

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
  // A paced stream goes on when there is a read to fill.
  if (pipes_.Due(surroundings_.faults, Now())) {
    reschedule_ = true;
    changed_.notify_one();
  }
}

void Board::CancelRead(const void* key) {
  const std::lock_guard lock(mutex_);
  pipes_.Cancel(key);
}

void Board::Run(const std::stop_token& stop) {
  NameThisThread("simulated board");
  std::unique_lock lock(mutex_);
  const auto rescheduled = [this] { return reschedule_; };
  while (!stop.stop_requested()) {
    auto due = firmware_->Due();
    if (const auto stream_due = pipes_.Due(surroundings_.faults, Now()))
      due = std::min(due.value_or(*stream_due), *stream_due);
    if (due) {
      changed_.wait_for(lock, stop, std::chrono::ceil<std::chrono::microseconds>(Seconds(*due - Now())), rescheduled);
    } else {
      changed_.wait(lock, stop, rescheduled);
    }
    reschedule_ = false;
    if (unplug_due_) {
      const std::function<void()> before = before_own_unplug_;
      lock.unlock();
      if (before) before();
      Pull(true);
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
    if (auto command = firmware_->Receive(packet, Now())) {
      if (command_file_)
        LogLine(fmt::format("{} {} {} {} {}", command->board, command->channel, command->code, command->value,
                            fmt::join(command->payload, " ")));
      Log(commands_, std::move(*command));
    }
    if (!was_identified && firmware_->IsIdentified()) {
      ++identifications_;
      if (command_file_) LogLine("identified");
    }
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
  if (terminal_) return terminal_->Send(pipes_.TakeAll(surroundings_.faults, Now()));
  pipes_.Deliver(surroundings_.faults, Now());
  if (pipes_.TakeCut()) {
    unplug_due_ = true;
    reschedule_ = true;
    changed_.notify_one();
  }
}

void Board::LogLine(const std::string& line) {
  // Trailing spaces of an empty payload are not worth a second format.
  *command_file_ << line.substr(0, line.find_last_not_of(' ') + 1) << std::endl;
}

}  // namespace korvane::simulator
