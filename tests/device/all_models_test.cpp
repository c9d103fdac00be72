// Every model against its simulated board: a known signal goes in, and the same must come out of the frame.

#include <fmt/format.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <set>

#include "device/sources/generator/generator_models.h"
#include "device/sources/scope/generation4.h"
#include "device/sources/scope/generation5_models.h"
#include "tests/device/rig.h"

namespace korvane::test {
namespace {

using simulator::Signal;
using testing::ElementsAre;

template <typename Model>
bool Is(const BasicHsfSbqUsbWave0& source) {
  return typeid(source) == typeid(CompleteSource<Model>);
}

struct ModelCase {
  std::string name;
  bool (*is_scope_class)(const BasicHsfSbqUsbWave0&);
  bool (*is_generator_class)(const BasicHsfSbqUsbWave0&) = nullptr;
};

void PrintTo(const ModelCase& model, std::ostream* out) { *out << model.name; }

const ModelCase kModels[] = {
    {"Pard", Is<SbqUsbWavePard>, Is<HsfUsbWaveTamr620>},
    {"Kelv2", Is<SbqUsbWaveKelv2>},
    {"Kelv3", Is<SbqUsbWaveKelv3>},
    {"Kelv-LA3", Is<SbqUsbWaveKelv3>},
    {"Vask1", Is<SbqUsbWaveVask>},
    {"Vask2", Is<SbqUsbWaveVask100Ver5>},
    {"Vask3", Is<SbqUsbWaveVask100Ver530>},
    {"Tamr110", Is<SbqUsbWaveTamr100Ver620>, Is<HsfUsbWaveTamr110>},
    {"Tamr620", Is<SbqUsbWaveTamr100Ver620>, Is<HsfUsbWaveTamr620>},
    {"Ombe205", Is<SbqUsbWaveOmbe205Ver7>},
    {"Ombe205B", Is<SbqUsbWaveOmbe205Ver7>, Is<HsfUsbWaveGrendaVer7>},
    {"Ombe205X", Is<SbqUsbWaveOmbe205Ver7>, Is<HsfUsbWaveGrendaVer7>},
    {"Ombe210", Is<SbqUsbWaveOmbe210Ver7>},
    {"Ombe210B", Is<SbqUsbWaveOmbe210Ver7>, Is<HsfUsbWaveGrendaVer7>},
    {"Ombe220", Is<SbqUsbWaveOmbe220Ver7>},
    {"Ombe220B", Is<SbqUsbWaveOmbe220Ver7>, Is<HsfUsbWaveGrendaVer7>},
    {"Ombe2062", Is<SbqUsbWaveOmbe2062Ver10>},
    {"Ombe2062B", Is<SbqUsbWaveOmbe2062Ver10>, Is<HsfUsbWaveTamr620>},
};

std::vector<double> VoltsOf(const WaveUpdateMsg& frame, int channel) {
  std::vector<double> volts(frame.sample_count());
  volts.resize(frame.GetChannelVolts(channel, volts));
  return volts;
}

/// Every sample must lie on the sine, whatever its phase, to within one step of the converter. Only the few pairs that
/// the host overwrites at the ends of a capture may miss it.
void ExpectSine(const WaveUpdateMsg& frame, int channel, const Signal& sine, double step_volts) {
  constexpr int kRepairedPairs = 10;
  SCOPED_TRACE(fmt::format("CH{} at {} Hz", channel, frame.sample_rate));
  const std::vector<double> volts = VoltsOf(frame, channel);
  ASSERT_GT(volts.size(), 200U);
  const double samples_per_period = frame.sample_rate / sine.frequency_hz;
  const double radians = 2 * std::numbers::pi / samples_per_period;

  // The phase comes from whole periods in the middle.
  const auto margin = static_cast<std::size_t>(kRepairedPairs);
  const auto count =
      std::lround(std::floor(static_cast<double>(volts.size() - 2 * margin) / samples_per_period) * samples_per_period);
  std::complex<double> sum;
  for (std::size_t i = margin; i < margin + count; ++i) {
    sum += (volts[i] - sine.offset_volts) * std::polar(1.0, -radians * static_cast<double>(i));
  }
  int misses = 0;
  for (std::size_t i = 0; i < volts.size(); ++i) {
    const double expected =
        sine.offset_volts + sine.amplitude_volts * std::cos(radians * static_cast<double>(i) + std::arg(sum));
    misses += std::abs(volts[i] - expected) > step_volts + 1e-3 * sine.amplitude_volts;
  }
  EXPECT_LE(misses, kRepairedPairs);
  EXPECT_NEAR(frame.FindChannel(channel)->measured.frequency_hz, sine.frequency_hz, sine.frequency_hz * 0.01);
}

class AllModels : public testing::TestWithParam<ModelCase> {
 protected:
  /// Two different signals, with a few dozen samples to the period.
  void WireInputs(std::uint32_t rate) {
    inputs = {Signal{.frequency_hz = rate / 40.0, .amplitude_volts = 1.5, .offset_volts = 0.25},
              Signal{.frequency_hz = rate / 25.0, .amplitude_volts = 0.7, .offset_volts = -0.5}};
    for (const int channel : {1, 2}) rig.board.SetInput(channel, inputs[channel - 1]);
  }

  void FixRate(std::uint32_t rate) {
    WireInputs(rate);
    scope.SetManualRate(rate);
    scope.SetRateFixed(true);
  }

  void LoseBlocks(int count) { test::LoseBlocks(rig, *clock, count); }

  double StepOf(int channel) const { return rig.board.Oscilloscope().channels[channel - 1].volts_per_code; }

  void ExpectInputs(const WaveUpdateMsg& frame, std::initializer_list<int> channels) {
    ASSERT_EQ(frame.channel_count, channels.size());
    EXPECT_EQ(frame.bytes_per_channel, frame.sample_count());
    for (const int channel : channels) ExpectSine(frame, channel, inputs[channel - 1], StepOf(channel));
  }

  /// Each capture of the late-block cases has a level of its own on CH1, which its frame must show.
  void WireLevel(double volts) {
    rig.board.SetInput(1, {.frequency_hz = 1000, .amplitude_volts = 0.1, .offset_volts = volts});
  }
  static double LevelOf(const WaveUpdateMsg& frame) {
    const std::vector<double> volts = VoltsOf(frame, 1);
    return std::accumulate(volts.begin(), volts.end(), 0.0) / static_cast<double>(volts.size());
  }
  /// Shows a capture at -0.6 V, then sends the next one, at 0.6 V, on a way that holds it up until the test lets it
  /// come. Returns how many blocks the board had taken before.
  int OpenAndHoldUpTheNextBlock() {
    WireLevel(-0.6);
    rig.Open({1});
    EXPECT_NEAR(LevelOf(rig.sink.NextSamples()), -0.6, 0.15);
    const int taken = rig.board.Oscilloscope().blocks;
    rig.board.SetFaults({.late_sample_blocks = 1, .block_lateness_seconds = 1e9});
    WireLevel(0.6);
    rig.sink.Release();
    return taken;
  }

  /// Moves on only when a test loses a block.
  const std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  ScopeRig rig{GetParam().name, false, OptionsWith(clock)};
  BasicSbqUsbWave& scope = *rig.scope;
  std::array<Signal, 2> inputs;
};

TEST_P(AllModels, MeasureBothChannelsAtEveryRate) {
  EXPECT_TRUE(GetParam().is_scope_class(scope));
  // The board tells the form of its answers from the generation, which must be the one that the factory chose.
  EXPECT_EQ(dynamic_cast<BasicSbqUsbWaveVer5*>(&scope) != nullptr,
            rig.DeviceOf(rig.board)->info()->HasGeneration5Scope());
  rig.Open({1, 2});
  const WaveUpdateMsg first = rig.sink.NextSamples();
  EXPECT_EQ(std::tuple(first.frame_number, first.channels.front().status), std::tuple(1U, ChannelStatus::kFirstFrame));

  for (const std::uint32_t rate : scope.GetRateTable()) {
    FixRate(rate);
    const WaveUpdateMsg frame = rig.sink.NextSamples();
    EXPECT_EQ(std::tuple(frame.sample_rate, frame.channels.front().status),
              std::tuple(rate, ChannelStatus::kNextFrame));
    ExpectInputs(frame, {1, 2});
  }
}

TEST_P(AllModels, StayCalibratedInEveryRangeAndGain) {
  rig.Open({1, 2});
  rig.sink.NextSamples();
  FixRate(scope.GetHighestRate());
  const ChannelFrontEnd input = scope.front_end(1);
  const double widest_volts = input.HasGains() ? input.RangeFactor(input.LastRange()) : 5;
  std::set<double> steps;
  for (const double volts : {15.0, 7.0, 3.5, 1.8, 0.7, 0.4, 0.15, 0.08, 0.04}) {
    if (volts > widest_volts) continue;
    for (const int channel : {1, 2}) {
      inputs[channel - 1].amplitude_volts = 0.6 * volts;
      inputs[channel - 1].offset_volts = 0.1 * volts;
      rig.board.SetInput(channel, inputs[channel - 1]);
    }
    rig.sink.Show(Window(1e6, volts));
    const WaveUpdateMsg frame = rig.sink.NextSamples();
    if (0.6 * volts < 20 * StepOf(2)) break;  // The board has no finer setting.
    ExpectInputs(frame, {1, 2});
    steps.insert(StepOf(1));
  }
  EXPECT_GE(steps.size(), input.HasGains() ? 4U : 1U);
}

TEST_P(AllModels, SwitchChannelsDuringARunAndFreeTheBoardAfterwards) {
  rig.Open({2});
  rig.sink.NextSamples();
  FixRate(scope.GetHighestRate());
  ExpectInputs(rig.sink.NextSamples(), {2});

  rig.Open({1});
  ExpectInputs(rig.sink.NextSamples(2), {1, 2});
  EXPECT_TRUE(rig.board.Oscilloscope().channels[0].on);

  scope.CloseChannel2();
  ExpectInputs(rig.sink.NextSamples(), {1});
  EXPECT_THAT(rig.sink.Stopped(), ElementsAre(2));

  scope.CloseChannel1();
  rig.sink.Flow();
  ASSERT_TRUE(GetsClosed(rig.board));
  EXPECT_THAT(rig.sink.Stopped(), ElementsAre(2, 1));
  EXPECT_FALSE(rig.board.Oscilloscope().channels[0].on || rig.board.Oscilloscope().channels[1].on);
  EXPECT_EQ(rig.board.Identifications(), 2);
}

// A block lost on its way leaves neither the queue nor the source waiting for it: it is asked for again. One lost while
// the board said that it waited for its trigger too, and so are the blocks of the next run. A board that loses block
// after block ends its run and is let go, but stays ready.
TEST_P(AllModels, AskAgainForABlockThatTheBoardLoses) {
  const bool says_it_waits = dynamic_cast<BasicSbqUsbWaveVer5*>(&scope) && scope.trigger().kind == TriggerKind::kBoard;
  rig.Open({1});
  rig.sink.NextSamples();
  LoseBlocks(1);
  PassHoldingBack(*clock);
  EXPECT_EQ(rig.sink.NextSamples().channels.front().status, ChannelStatus::kNextFrame);

  if (says_it_waits) {
    scope.SetTriggerMode(TriggerMode::kNormal);
    scope.SetTriggerLevel(15);
    int frames = 0;
    while (rig.sink.Next().channels.front().status != ChannelStatus::kWaitingForTrigger) ASSERT_LT(++frames, 100);
    scope.SetTriggerMode(TriggerMode::kAuto);
    LoseBlocks(1);
    PassHoldingBack(*clock);
    EXPECT_GT(rig.sink.NextSamples().sample_count(), 0U);
  }

  LoseBlocks(3);
  ASSERT_TRUE(WaitFor([&] { return !scope.IsChannelOn(1); }));
  EXPECT_THAT(rig.sink.Stopped(), ElementsAre(1));
  ASSERT_TRUE(GetsClosed(rig.board));
  EXPECT_FALSE(rig.board.Oscilloscope().channels[0].on);

  rig.Open({1});
  EXPECT_EQ(rig.sink.NextSamples().frame_number, 1U);
}

// A block that comes after the board has been given up on belongs to no later capture. Each capture has a level of its
// own on CH1, which its frame must show.
TEST_P(AllModels, ShowEachCaptureInItsOwnFrameAfterABlockHasComeLate) {
  const int taken = OpenAndHoldUpTheNextBlock();
  ASSERT_TRUE(WaitFor([&] { return rig.board.Oscilloscope().blocks > taken && clock->Left(); }));
  double expected = 0;
  WireLevel(expected);
  clock->Advance(*clock->Left());
  // Its time is over, and the block comes while the host still reads what the board sends.
  ASSERT_TRUE(WaitFor([&] { return clock->Left().has_value(); }));
  rig.board.ChangeFaults([](simulator::Faults& faults) { faults.block_lateness_seconds = 0; });

  for (const double next : {-0.3, 0.3, -0.6}) {
    EXPECT_NEAR(LevelOf(rig.sink.NextSamples()), expected, 0.15);
    WireLevel(expected = next);
  }
  EXPECT_NEAR(LevelOf(rig.sink.NextSamples()), expected, 0.15);
}

// A block may come later still, after the host has asked again: then the newer capture's follows it, and only that
// one is shown. From then on every capture is shown in its own frame.
TEST_P(AllModels, ShowEachCaptureInItsOwnFrameAfterABlockHasComeAfterTheHostAskedAgain) {
  const int taken = OpenAndHoldUpTheNextBlock();
  ASSERT_TRUE(WaitFor([&] { return rig.board.Oscilloscope().blocks > taken; }));
  double expected = 0;
  WireLevel(expected);
  GiveUpOnBlock(*clock);
  // The capture asked for again is taken, and waits on its way behind the late block until that one comes.
  ASSERT_TRUE(WaitFor([&] { return rig.board.Oscilloscope().blocks > taken + 1; }));
  rig.board.ChangeFaults([](simulator::Faults& faults) { faults.block_lateness_seconds = 0; });

  for (const double next : {-0.3, 0.3, -0.6}) {
    EXPECT_NEAR(LevelOf(rig.sink.NextSamples()), expected, 0.15);
    WireLevel(expected = next);
  }
  EXPECT_NEAR(LevelOf(rig.sink.NextSamples()), expected, 0.15);
}

TEST_P(AllModels, PutTheTriggerPointWhereTheSignalCrossesTheLevel) {
  scope.SetTriggerLevel(0.5);
  scope.SetTriggerStyle(TriggerStyle::kFallEdge);
  scope.SetTriggerFrontPercent(scope.HasTriggerFrontPercent() ? 20 : scope.trigger().front_percent);
  rig.Open({1});
  rig.sink.NextSamples();
  FixRate(std::min(scope.GetHighestRate(), 1'000'000U));
  for (int i = 0; i < 3; ++i) {
    const WaveUpdateMsg frame = rig.sink.NextSamples();
    const std::vector<double> volts = VoltsOf(frame, 1);
    ASSERT_TRUE(frame.trigger.found);
    // A capture that begins with the trigger has its first pairs overwritten: look one period later.
    const std::size_t at = frame.trigger.position + (frame.trigger.position == 0 ? 40 : 0);
    EXPECT_GT(volts.at(at - 2), 0.5);
    EXPECT_LT(volts.at(at + 2), 0.5);
    if (scope.HasTriggerFrontPercent()) {
      const std::size_t fifth = volts.size() / 5;
      EXPECT_NEAR(frame.trigger.position, static_cast<double>(fifth), 41);
    }
  }
}

TEST_P(AllModels, RollAtLongSpansIfTheyCan) {
  const bool can_roll =
      scope.GetLowestRate() == scope.section().rates.front() && scope.trigger().kind == TriggerKind::kBoard;
  WireInputs(scope.GetLowestRate());
  rig.sink.Show(Window(1e9, 2));
  rig.Open({1, 2});
  const WaveUpdateMsg frame = rig.sink.NextSamples(3);
  EXPECT_EQ(rig.board.Oscilloscope().rolling, can_roll);
  if (!can_roll) return;
  EXPECT_EQ(frame.sample_rate, scope.GetLowestRate());
  ExpectInputs(frame, {1, 2});
}

TEST_P(AllModels, NeverShowOldBytesAfterAShortBlock) {
  rig.Open({1, 2});
  rig.sink.NextSamples();
  FixRate(scope.GetRateTable()[scope.GetRateTable().size() - 2]);
  rig.board.SetFaults({.short_sample_blocks = 1});
  ExpectInputs(rig.sink.NextSamples(), {1, 2});
}

TEST_P(AllModels, SetThemselvesUp) {
  const Signal signal{.frequency_hz = scope.GetHighestRate() / 2000.0, .amplitude_volts = 1.2, .offset_volts = 0.6};
  rig.board.SetInput(2, signal);
  scope.SetTriggerMode(TriggerMode::kNormal);
  rig.Open({2});
  rig.sink.Next();
  scope.StartAutoSetup();

  std::vector<ChannelStatus> notices;
  WaveUpdateMsg frame = rig.sink.Next();
  for (; frame.sample_count() == 0 && notices.size() < 20; frame = rig.sink.Next()) {
    notices.push_back(frame.channels.front().status);
  }
  ASSERT_THAT(notices.size(), testing::AllOf(testing::Ge(3U), testing::Le(10U)));
  EXPECT_EQ(notices.front(), ChannelStatus::kCleared);
  EXPECT_THAT(std::span(notices).subspan(1), testing::Each(ChannelStatus::kAutoSetup));

  EXPECT_TRUE(frame.settings_changed);
  EXPECT_EQ(std::tuple(frame.trigger.mode, frame.trigger.source), std::tuple(TriggerMode::kAuto, TriggerSource::kCh2));
  EXPECT_NEAR(frame.trigger.level_volts, signal.offset_volts, 0.1);
  ExpectSine(frame, 2, signal, StepOf(2));
  EXPECT_FALSE(rig.sink.NextSamples().settings_changed);
}

TEST_P(AllModels, SeeTheirOwnGenerator) {
  const auto generator = CreateHsfUsbWave(rig.DeviceOf(rig.board));
  ASSERT_EQ(generator != nullptr, GetParam().is_generator_class != nullptr);
  if (!generator) return;
  EXPECT_TRUE(GetParam().is_generator_class(*generator));

  // Both start while the board is being identified.
  scope.SetManualRate(100'000);
  scope.SetRateFixed(true);
  generator->SetFrequency(2500);
  ASSERT_TRUE(generator->Start());
  rig.Open({1});
  const WaveChannelInfo channel = rig.sink.NextSamples(2).channels.front();
  EXPECT_NEAR(channel.measured.frequency_hz, 2500, 5);
  EXPECT_NEAR(channel.calibration.ToVolts(channel.measured.maximum), 1, 0.05);
  if (generator->IsOmbe205X()) {
    generator->SetZoom(799);   // Half the amplitude of the default 1597,
    generator->SetBias(1934);  // and 310 codes of 3.3 V / 4095 up.
    const WaveChannelInfo shifted = rig.sink.NextSamples(2).channels.front();
    EXPECT_NEAR(shifted.calibration.ToVolts(shifted.measured.maximum), 0.75, 0.05);
    EXPECT_NEAR(shifted.calibration.ToVolts(shifted.measured.minimum), -0.25, 0.05);
  }

  generator->SelectWave(kSquareWaveIndex);
  generator->SetDutyCycle(30);
  generator->SetFrequency(1000);
  const Measurements square = rig.sink.NextSamples().channels.front().measured;
  EXPECT_NEAR(square.frequency_hz, 1000, 2);
  EXPECT_NEAR(square.positive_duty.value, 30, 1.5);

  // The board stays open for whichever is left.
  generator->Stop();
  rig.sink.NextSamples(2);
  EXPECT_FALSE(rig.board.Generator().running);
  scope.CloseChannel1();
  rig.sink.Flow();
  EXPECT_TRUE(GetsClosed(rig.board));
  EXPECT_EQ(rig.board.Identifications(), 2);
}

INSTANTIATE_TEST_SUITE_P(Boards, AllModels, testing::ValuesIn(kModels),
                         [](const auto& model) { return TestName(model.param.name); });

TEST(Factories, FallBackForUnknownNamesAndRefuseWhatIsMissing) {
  simulator::BoardModel unknown = simulator::ModelNamed("Tamr620");
  unknown.name = "Kelv-LA4";
  simulator::BoardModel serial = simulator::ModelNamed("Pard");
  serial.name = "Ombe2062";
  simulator::BoardModel no_memory = simulator::ModelNamed("Vask2");
  no_memory.oscilloscope->buffer_kib = 0;

  Rig rig;
  const auto device = rig.DeviceOf(rig.Ready(unknown));
  EXPECT_TRUE(Is<SbqUsbWaveKelv2>(*CreateSbqUsbWave(device, {})));
  EXPECT_TRUE(Is<HsfUsbWaveTamr620>(*CreateHsfUsbWave(device)));
  const auto serial_device = rig.DeviceOf(rig.Ready(serial));
  EXPECT_TRUE(Is<SbqUsbWavePard>(*CreateSbqUsbWave(serial_device, {})));
  // Driven as an oscilloscope of generation 4 whatever its name, it answers in the short form.
  EXPECT_EQ(serial_device->info()->AnswerLayoutOf(BoardPart::kScope), AnswerLayout::kStatusOnly);
  EXPECT_FALSE(CreateSbqUsbWave(rig.DeviceOf(rig.Ready(no_memory)), {}));
  EXPECT_FALSE(CreateSbqUsbWave(rig.DeviceOf(rig.Ready("Pard-R")), {}));
  EXPECT_FALSE(CreateSbqUsbWave(nullptr, {}) || CreateHsfUsbWave(nullptr));
}

}  // namespace
}  // namespace korvane::test
