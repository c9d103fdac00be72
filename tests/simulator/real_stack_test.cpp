// The device library as a program uses it: on libusb and libudev, at the pace of real boards.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "device/board/device_manager.h"
#include "device/sources/factories.h"
#include "logicmng/source/logic_source.h"
#include "tests/simulator/under_boardsim.h"
#include "tests/simulator/wire_host.h"
#include "tests/support/wait.h"

namespace korvane::simulator {
namespace {

using test::WaitFor;
using testing::ElementsAre;
using testing::Pair;

class Program {
 public:
  Program() { manager.OpenPresentDevices(); }

  std::vector<std::pair<DeviceEvent, std::string>> Notices() {
    const std::lock_guard lock(mutex_);
    return notices_;
  }

  bool Hears(DeviceEvent event, const std::string& name, int times = 1) {
    return WaitFor([&] { return std::ranges::count(Notices(), std::pair(event, name)) == times; });
  }

  /// An oscilloscope that shows 5 ms and 2 V either way.
  std::unique_ptr<BasicSbqUsbWave> Capture(const std::string& name) {
    auto source = CreateSbqUsbWave(manager.FindDeviceByName(name), [this](WaveUpdateMsg& frame) {
      frame.display_range = {0, 5e6, {{{-2, 2}, {-2, 2}}}};
      const std::lock_guard lock(mutex_);
      if (frame.sample_count() > 0) latest_ = frame;
      return true;
    });
    const std::lock_guard lock(mutex_);
    latest_ = {};
    return source;
  }

  bool Shows(int channel, double hertz, double peak_volts) {
    return WaitFor([&] {
      const std::lock_guard lock(mutex_);
      const WaveChannelInfo* record = latest_.FindChannel(channel);
      return record != nullptr && std::abs(record->measured.frequency_hz / hertz - 1) < 0.01 &&
             std::abs(record->calibration.ToVolts(record->measured.maximum) - peak_volts) < 0.04;
    });
  }

  UsbBrasko manager{SystemBuses()};

 private:
  std::mutex mutex_;
  std::vector<std::pair<DeviceEvent, std::string>> notices_;
  WaveUpdateMsg latest_;
  Subscription subscription_ = manager.AddNotice(kAllDeviceEvents, [this](DeviceEvent event, const std::string& name) {
    const std::lock_guard lock(mutex_);
    notices_.emplace_back(event, name);
  });
};

TEST(RealStack, EachTransportCapturesSurvivesAnUnplugAndCapturesAgain) {
  // Ombe2062's own sine is one of 10 V, which a window of 2 V clips.
  if (RanUnderBoardsim("--board Ombe2062 --board Kelv3 --board Pard --do 'input 1 1 sine 1000 1 0 0.004'")) return;
  Program program;
  int number = 0;
  for (const std::string name : {"Ombe2062(11)", "Kelv3(12)", "Pard(103)"}) {
    SCOPED_TRACE(name);
    ++number;
    for (const int round : {1, 2}) {
      ASSERT_TRUE(program.Hears(DeviceEvent::kReady, name, round));
      const auto scope = program.Capture(name);
      ASSERT_TRUE(scope->OpenChannel1() && scope->OpenChannel2());
      ASSERT_TRUE(program.Shows(1, 1000, 1));
      ASSERT_TRUE(program.Shows(2, 500, 0.5));

      TellBoardsim("unplug " + std::to_string(number));
      ASSERT_TRUE(program.Hears(DeviceEvent::kRemoved, name, round));
      EXPECT_TRUE(WaitFor([&] { return !scope->IsChannelOn(1); }));
      if (round == 1) TellBoardsim("plug " + std::to_string(number));
    }
  }
}

TEST(RealStack, TheGeneratorReachesChannel2ThroughTheLowPass) {
  if (RanUnderBoardsim("--board Ombe210B")) return;
  const std::string name = "Ombe210B(11)";
  Program program;
  ASSERT_TRUE(program.Hears(DeviceEvent::kReady, name));
  const auto generator = CreateHsfUsbWave(program.manager.FindDeviceByName(name));
  const auto scope = program.Capture(name);
  generator->SetFrequency(10'000);
  ASSERT_TRUE(generator->Start() && scope->OpenChannel1() && scope->OpenChannel2());
  EXPECT_TRUE(program.Shows(1, 10'000, 1));
  EXPECT_TRUE(program.Shows(2, 10'000, std::sqrt(0.5)));
}

TEST(RealStack, AHeldBoardIsTakenWhenItIsFreeAndLeftToOthersWhileIdle) {
  if (RanUnderBoardsim("--board Vask3")) return;
  const Buses other = SystemBuses();
  auto holder = std::make_unique<WireHost>(*other.usb);
  Program program;
  ASSERT_TRUE(program.Hears(DeviceEvent::kOpenFailed, "(11)"));
  holder.reset();
  ASSERT_TRUE(program.Hears(DeviceEvent::kReady, "Vask3(11)"));
  EXPECT_THAT(program.Notices(),
              ElementsAre(Pair(DeviceEvent::kOpenFailed, "(11)"), Pair(DeviceEvent::kReady, "Vask3(11)")));

  const auto scope = program.Capture("Vask3(11)");
  holder = std::make_unique<WireHost>(*other.usb);
  EXPECT_FALSE(scope->OpenChannel1());
  holder.reset();
  ASSERT_TRUE(scope->OpenChannel1());
  ASSERT_TRUE(program.Shows(1, 1000, 1));

  const auto is_free = [&] { return other.usb->Open(other.usb->Enumerate().at(0)).IsOk(); };
  EXPECT_FALSE(is_free());
  scope->CloseChannel1();
  EXPECT_TRUE(WaitFor(is_free));
}

// Here the manager usually hears of the pulled cable before the sample pipe does.
TEST(RealStack, ALogicCaptureKeepsEverySampleThatCameBeforeThePulledCable) {
  constexpr std::uint64_t kSent = 1'000'000;  // in the middle of a chunk
  if (RanUnderBoardsim("--board Ombe205B --do 'unplug 1 after 1000000'")) return;
  const std::string name = "Ombe205B(11)";
  Program program;
  ASSERT_TRUE(program.Hears(DeviceEvent::kReady, name));
  std::mutex mutex;
  std::vector<LogicCaptureReport> reports;
  const auto source = BasicLogicUsbWave::Create(program.manager.FindDeviceByName(name), [&](const auto& report) {
    const std::lock_guard lock(mutex);
    reports.push_back(report);
  });
  ASSERT_TRUE(source);
  source->SetRequestedCount(8 << 20);
  LogicMemFileCp capture("capture", {.channel_count = 8, .sample_rate = source->GetRate()});
  ASSERT_TRUE(source->Start(capture));
  ASSERT_TRUE(WaitFor([&] {
    const std::lock_guard lock(mutex);
    return !reports.empty() && reports.back().aborted;
  }));
  ASSERT_TRUE(program.Hears(DeviceEvent::kRemoved, name));
  const std::lock_guard lock(mutex);
  std::uint64_t processed = 0;
  for (const auto& report : reports) processed = std::max(processed, report.processed);
  EXPECT_EQ(processed, kSent);
}

}  // namespace
}  // namespace korvane::simulator
