#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/board/device_manager.h"
#include "device/board/worker_alarm.h"
#include "device/sources/factories.h"
#include "simulator/bench.h"
#include "tests/support/wait.h"

namespace korvane::test {

using Bytes = std::vector<std::uint8_t>;

/// No pauses, and limits that only a fault reaches, however loaded the machine is.
inline BoardOptions PatientOptions() {
  constexpr std::chrono::milliseconds kLong{60'000};
  return {.timing = {.pause_scale = 0,
                     .open_retry = std::chrono::milliseconds(5),
                     .usb20_identify_limit = kLong,
                     .ver5_identify_limit = kLong,
                     .serial_identify_limit = kLong,
                     .write_limit = kLong,
                     .chunk_limit = kLong,
                     .block_slack = kLong,
                     .serial_gap_limit = std::chrono::milliseconds(200),
                     .close_limit = kLong}};
}

/// Keeps the time of the limits on the boards' blocks, and moves it only when the test says.
class ManualClock final : public AlarmClock {
 public:
  TimePoint Now() const override {
    const std::lock_guard lock(mutex_);
    return now_;
  }

  std::unique_ptr<Timer> MakeTimer(std::function<void()> ring) override {
    return std::make_unique<ManualTimer>(*this, std::move(ring));
  }

  /// Rings the timers that are due then.
  void Advance(std::chrono::milliseconds duration) {
    const std::lock_guard lock(mutex_);
    now_ += duration;
    for (ManualTimer* timer : timers_) {
      if (timer->due && *timer->due <= now_) {
        timer->due.reset();
        timer->ring();
      }
    }
  }

  /// How long until a timer is due, if one is armed.
  std::optional<std::chrono::milliseconds> Left() const {
    const std::lock_guard lock(mutex_);
    std::optional<std::chrono::milliseconds> left;
    for (const ManualTimer* timer : timers_) {
      if (!timer->due) continue;
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*timer->due - now_);
      left = std::min(left.value_or(wait), wait);
    }
    return left;
  }

 private:
  struct ManualTimer final : Timer {
    ManualTimer(ManualClock& owner, std::function<void()> callback) : clock(owner), ring(std::move(callback)) {
      const std::lock_guard lock(clock.mutex_);
      clock.timers_.push_back(this);
    }
    ~ManualTimer() override {
      const std::lock_guard lock(clock.mutex_);
      std::erase(clock.timers_, this);
    }
    void RingAt(TimePoint when) override {
      const std::lock_guard lock(clock.mutex_);
      due = when;
    }
    void Cancel() override {
      const std::lock_guard lock(clock.mutex_);
      due.reset();
    }

    ManualClock& clock;
    const std::function<void()> ring;
    std::optional<TimePoint> due;
  };

  mutable std::mutex mutex_;
  TimePoint now_{};
  std::vector<ManualTimer*> timers_;
};

/// The boards' blocks may come as late as they like, until the test moves the clock on.
inline BoardOptions OptionsWith(const std::shared_ptr<ManualClock>& clock) {
  BoardOptions options = PatientOptions();
  options.block_clock = clock;
  return options;
}

/// A device manager on a simulated bench, with a log of its notices.
class Rig {
 public:
  using Notice = std::pair<DeviceEvent, std::string>;

  explicit Rig(const BoardOptions& options = PatientOptions()) : manager(bench.buses(), options) {}

  /// Plugs a board in and waits until it is ready.
  simulator::Board& Ready(const simulator::BoardModel& model) {
    simulator::Board& board = bench.Plug(model);
    manager.OpenPresentDevices();
    if (!Heard(DeviceEvent::kReady, board.DisplayName())) throw std::runtime_error(model.name + " was not announced");
    return board;
  }
  simulator::Board& Ready(std::string_view model) { return Ready(simulator::ModelNamed(model)); }

  std::shared_ptr<BasicUsbDev> DeviceOf(const simulator::Board& board) const {
    return manager.FindDeviceByName(board.DisplayName());
  }

  std::vector<Notice> Notices() const {
    const std::lock_guard lock(mutex_);
    return notices_;
  }

  /// Waits until the notice has come that often.
  [[nodiscard]] bool Heard(DeviceEvent event, const std::string& name, int times = 1) const {
    return WaitFor([&] { return std::ranges::count(Notices(), Notice{event, name}) >= times; });
  }

  simulator::Bench bench;
  UsbBrasko manager;

 private:
  mutable std::mutex mutex_;
  std::vector<Notice> notices_;
  Subscription subscription_ = manager.AddNotice(kAllDeviceEvents, [this](DeviceEvent event, const std::string& name) {
    const std::lock_guard lock(mutex_);
    notices_.emplace_back(event, name);
  });
};

/// A frame sink that keeps its source waiting until the test asks for the next frame, so that a test knows exactly
/// between which two frames it acts.
class SteppedSink {
 public:
  WaveUpdateCallback Callback() {
    return [this](WaveUpdateMsg& frame) {
      std::unique_lock lock(mutex_);
      for (const WaveChannelInfo& channel : frame.channels) {
        if (channel.status == ChannelStatus::kStopped) stopped_.push_back(channel.id);
      }
      if (!flowing_) held_ = frame;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !held_; });
      frame.display_range = display_;
      return true;
    };
  }

  /// What the frame being held, and all later ones, tell the source.
  void Show(const DisplayRange& display) {
    const std::lock_guard lock(mutex_);
    display_ = display;
  }
  DisplayRange Shown() const {
    const std::lock_guard lock(mutex_);
    return display_;
  }

  /// Lets go of the frame taken last, and holds the next frame or notice.
  WaveUpdateMsg Next() {
    std::unique_lock lock(mutex_);
    flowing_ = false;
    if (std::exchange(taken_, false)) held_.reset();
    changed_.notify_all();
    if (!changed_.wait_for(lock, std::chrono::seconds(30), [this] { return held_.has_value(); })) {
      throw std::runtime_error("No frame came");
    }
    taken_ = true;
    return *held_;
  }

  /// The `count`-th frame with samples from now.
  WaveUpdateMsg NextSamples(int count = 1) {
    constexpr int kMostNotices = 100;
    for (int tries = count + kMostNotices; tries > 0; --tries) {
      if (WaveUpdateMsg frame = Next(); frame.sample_count() > 0 && --count == 0) return frame;
    }
    throw std::runtime_error("Only notices came");
  }

  /// Lets go of the frame taken last. The next one will wait for `Next`.
  void Release() { LetGo(false); }
  /// Lets all frames pass until `Next` is called again.
  void Flow() { LetGo(true); }

  /// The channels that have been reported as stopped, in order.
  std::vector<int> Stopped() const {
    const std::lock_guard lock(mutex_);
    return stopped_;
  }

 private:
  void LetGo(bool flowing) {
    const std::lock_guard lock(mutex_);
    flowing_ = flowing;
    if (std::exchange(taken_, false) || flowing) held_.reset();
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<WaveUpdateMsg> held_;
  bool taken_ = false;
  bool flowing_ = false;
  DisplayRange display_;
  std::vector<int> stopped_;
};

/// A window of that length, and of plus and minus that many volts on both channels.
inline DisplayRange Window(double span_ns, double volts) { return {0, span_ns, {{{-volts, volts}, {-volts, volts}}}}; }

/// One ready board with its oscilloscope source.
/// With `asks_first` the source asks what the sink shows before each frame, as the hub does, and so may ask for the
/// next capture before it hands the frame over.
struct ScopeRig : Rig {
  explicit ScopeRig(const simulator::BoardModel& model, bool asks_first = false,
                    const BoardOptions& options = PatientOptions())
      : Rig(options), board(Ready(model)), scope(CreateSbqUsbWave(DeviceOf(board), sink.Callback())) {
    sink.Show(Window(1e6, 2));
    if (asks_first) scope->SetDisplayQuery([this] { return std::optional(sink.Shown()); });
  }
  explicit ScopeRig(std::string_view model, bool asks_first = false, const BoardOptions& options = PatientOptions())
      : ScopeRig(simulator::ModelNamed(model), asks_first, options) {}
  ~ScopeRig() { sink.Flow(); }

  void Open(std::initializer_list<int> channels) const {
    for (const int channel : channels) EXPECT_TRUE(scope->OpenChannel(channel));
  }

  SteppedSink sink;
  simulator::Board& board;
  std::unique_ptr<BasicSbqUsbWave> scope;
};

/// Lets the limit on the block that a board is taking run out, once it is armed, and the wait after it for a block that
/// only comes late.
inline void GiveUpOnBlock(ManualClock& clock) {
  ASSERT_TRUE(WaitFor([&] { return clock.Left().has_value(); }));
  clock.Advance(*clock.Left());
  ASSERT_TRUE(WaitFor([&] { return clock.Left().has_value(); }));
  clock.Advance(*clock.Left());
}

/// The block that comes after a lost one is held back for a while, in case the lost one was only late and the newer
/// one follows it: lets that while pass, once the block has come and its wait, `held_for`, is armed. By default any
/// wait far shorter than the patient limit on a block.
inline void PassHoldingBack(ManualClock& clock, std::optional<std::chrono::milliseconds> held_for = std::nullopt) {
  constexpr std::chrono::milliseconds kShort{30'000};
  ASSERT_TRUE(WaitFor([&] {
    const auto left = clock.Left();
    return left && (held_for ? left == held_for : left < kShort);
  }));
  clock.Advance(*clock.Left());
}

/// Lets the board lose its next `count` blocks, and the time of each pass. Call it while a frame or notice is held,
/// which it lets go.
inline void LoseBlocks(ScopeRig& rig, ManualClock& clock, int count) {
  int taken = rig.board.Oscilloscope().blocks;
  rig.board.SetFaults({.lost_sample_blocks = count});
  rig.sink.Flow();
  for (int lost = 0; lost < count; ++lost, ++taken) {
    ASSERT_TRUE(WaitFor([&] { return rig.board.Oscilloscope().blocks > taken; }));
    GiveUpOnBlock(clock);
  }
}

inline std::vector<int> CodesSentTo(const simulator::Board& board) {
  std::vector<int> codes;
  for (const simulator::Command& command : board.Commands()) codes.push_back(command.code);
  return codes;
}

[[nodiscard]] inline bool GetsClosed(const simulator::Board& board) {
  return WaitFor([&] { return !board.IsOpen(); });
}

/// For parameterised tests: "Kelv-LA3" is no test name.
inline std::string TestName(std::string name) {
  std::erase(name, '-');
  return name;
}

}  // namespace korvane::test
