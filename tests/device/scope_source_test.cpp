#include <fmt/format.h>

#include <numeric>
#include <ranges>

#include "tests/device/rig.h"

namespace korvane::test {
namespace {

using enum ChannelStatus;
using simulator::Command;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

ChannelStatus StatusOf(const WaveUpdateMsg& frame) { return frame.channels.front().status; }

/// What the board is sent between the frame being held and the next, apart from the acquire command.
std::vector<Command> SentBeforeNextFrame(ScopeRig& rig) {
  rig.board.ClearLogs();
  rig.sink.Next();
  std::vector<Command> commands = rig.board.Commands();
  std::erase_if(commands, [](const Command& command) { return command.code == 2; });
  return commands;
}

TEST(ScopeSource, StartsEachGenerationWithItsOwnCommands) {
  const std::map<std::string, std::vector<int>> starts = {
      {"Pard", {18, 1, 8, 2}},
      {"Kelv2", {18, 1, 8, 4, 4, 2, 8, 2}},
      {"Vask1", {18, 1, 8, 4, 4, 24, 20, 19, 2}},
      {"Vask2", {18, 1, 21, 8, 4, 4, 17, 24, 20, 19, 2}},
      {"Ombe205", {18, 1, 21, 8, 6, 6, 4, 4, 25, 25, 2, 8, 2}},
      {"Ombe2062", {18, 1, 21, 8, 6, 6, 4, 4, 25, 25, 17, 24, 20, 19, 39, 2}},
  };
  for (const auto& [model, codes] : starts) {
    ScopeRig rig(model);
    rig.Open({1});
    EXPECT_EQ(rig.sink.Next().interpolation_frequency, rig.scope->info().GetModelValue());
    EXPECT_EQ(CodesSentTo(rig.board), codes) << model;
  }
}

TEST(ScopeSource, RateFollowsTheSpanByTheRuleOfTheModel) {
  const std::tuple<const char*, double, std::uint32_t> cases[] = {
      {"Vask2", 5e6, 1'000'000},     {"Vask2", 4e6, 10'000'000},   {"Ombe210", 1e6, 1'000'000},
      {"Ombe2062", 1e6, 10'000'000}, {"Ombe205", 5e7, 10'000},     {"Kelv3", 5e8, 1000},
      {"Kelv2", 5e8, 1'000'000},     {"Vask2", 1164, 100'000'000}, {"Ombe205", 0, 48'000'000},
  };
  for (const auto& [model, span_ns, rate] : cases) {
    ScopeRig rig(model);
    rig.sink.Show(Window(span_ns, 2));
    rig.Open({1});
    EXPECT_EQ(rig.sink.NextSamples(2).sample_rate, rate) << model << ' ' << span_ns;
  }
}

TEST(ScopeSource, ABoardThatCapturesIntoItsMemoryIsAskedForNoMoreThanItHolds) {
  // Ombe210 and Vask2 hold 32,768 pairs, and the host's table says more at 1 MHz. A FIFO streams what it is asked.
  const std::tuple<const char*, double, std::uint32_t> cases[] = {
      {"Ombe210", 1e6, 32'768}, {"Vask2", 5e6, 32'768}, {"Ombe205", 5e7, 524'288}};
  for (const auto& [model, span_ns, pairs] : cases) {
    ScopeRig rig(model);
    rig.sink.Show(Window(span_ns, 2));
    rig.Open({1});
    const WaveUpdateMsg frame = rig.sink.NextSamples(2);
    const std::vector<simulator::Command> commands = rig.board.Commands();
    const auto acquire = std::ranges::find(commands | std::views::reverse, 2, &simulator::Command::code);
    ASSERT_NE(acquire, (commands | std::views::reverse).end());
    EXPECT_EQ(acquire->value, pairs) << model;
    if (pairs == 32'768) {
      EXPECT_EQ(frame.sample_count(), pairs) << model;
    }
  }
}

TEST(ScopeSource, OnlyTheEightBitOmbeBoardsFitFewerSamplesIntoASpanOnOldFirmware) {
  for (const auto& [model, rate] : {std::pair{"Ombe210B", 1'000'000U}, std::pair{"Ombe2062B", 10'000'000U}}) {
    simulator::BoardModel old = simulator::ModelNamed(model);
    old.version = 9;
    ScopeRig rig(old);
    rig.Open({1});
    EXPECT_EQ(rig.sink.NextSamples(2).sample_rate, rate) << model;
  }
}

TEST(ScopeSource, RollModeHasHysteresisAndEndsWhenTheRateIsFixed) {
  ScopeRig rig("Ombe210");
  const auto rolls_at = [&](double span_ns) {
    rig.sink.Show(Window(span_ns, 2));
    const bool rolls = rig.sink.NextSamples().roll_mode;
    EXPECT_EQ(rig.board.Oscilloscope().rolling, rolls);
    return rolls;
  };
  rig.Open({1});
  rig.sink.Next();
  EXPECT_FALSE(rolls_at(7.9e8));

  rig.sink.Show(Window(8e8, 2));
  const WaveUpdateMsg notice = rig.sink.Next();
  EXPECT_EQ(std::tuple(notice.channels.size(), StatusOf(notice), notice.roll_mode), std::tuple(2U, kCleared, true));
  EXPECT_TRUE(rolls_at(5.1e8));
  rig.sink.Show(Window(8e8, 0.1));
  EXPECT_EQ(StatusOf(rig.sink.Next()), kCleared) << "Another gain begins another trace";
  rig.sink.NextSamples();
  EXPECT_FALSE(rolls_at(5e8));

  EXPECT_TRUE(rolls_at(1e9));
  rig.scope->SetManualRate(100'000);
  rig.scope->SetRateFixed(true);
  EXPECT_FALSE(rolls_at(1e9));
  EXPECT_EQ(rig.board.Oscilloscope().rate_hz, 100'000U);
}

TEST(ScopeSource, TriggerSettingsReachTheBoardLiveAsItsInputSeesThem) {
  ScopeRig rig("Ombe2062");
  BasicSbqUsbWave& scope = *rig.scope;
  const auto all = [](int code, std::int32_t value, std::vector<std::uint32_t> payload = {}) {
    return Command{2, 255, code, static_cast<std::uint32_t>(value), std::move(payload)};
  };
  scope.FixRange(1, 1);
  scope.FixGain(1, 0);
  rig.Open({1});
  rig.sink.NextSamples(2);
  EXPECT_EQ(rig.board.Oscilloscope().trigger.hysteresis_mv, 160) << "0.4 divisions of a 4 V window";
  EXPECT_THAT(SentBeforeNextFrame(rig), IsEmpty());

  scope.SetTriggerLevel(1.001);
  scope.Adjust(1, [](ChannelAdjustment& input) { input.probe_factor = 10; });
  scope.Adjust(1, [](ChannelAdjustment& input) { input.invert = input.ac_coupled = true; });
  scope.Adjust(2, [](ChannelAdjustment& input) { input.probe_factor = 100; });
  scope.SetTriggerSensitivity(1);
  EXPECT_THAT(SentBeforeNextFrame(rig), ElementsAre(all(19, 1001), all(19, 100), all(36, 16), Command{2, 1, 25, 1, {}},
                                                    all(19, -100), all(36, 40)));

  scope.SetTriggerSource(TriggerSource::kCh2);
  scope.SetTriggerStyle(TriggerStyle::kNegativePulseBetween);
  scope.SetTriggerPulseWidth(200, 3000);
  scope.SetTriggerOptionKind(1);
  scope.SetTriggerOptionValue(77);
  scope.SetTriggerMode(TriggerMode::kNormal);
  scope.ForceTrigger();
  EXPECT_THAT(SentBeforeNextFrame(rig),
              ElementsAre(all(20, 4), all(19, 10), all(24, 256), all(39, 8, {200, 3000}), all(38, 1, {10'000'000}),
                          all(38, 1, {77}), all(17, 1), all(37, 1)));
}

TEST(ScopeSource, ASensitivityChosenBetweenTwoRunsReachesTheBoard) {
  ScopeRig rig("Ombe2062");
  rig.Open({1});
  rig.sink.NextSamples(2);
  rig.scope->CloseChannel1();
  rig.scope->SetTriggerSensitivity(1);
  rig.Open({1});
  rig.sink.NextSamples(2);
  EXPECT_EQ(rig.board.Oscilloscope().trigger.hysteresis_mv, 400);
}

TEST(ScopeSource, FramesCarryTheAdjustmentsAndTheCodeLimits) {
  ScopeRig rig("Ombe2062");
  rig.scope->Adjust(2, [](ChannelAdjustment& input) { input = {true, true, 10, 0.25, 1.5}; });
  rig.Open({2});
  const WaveUpdateMsg frame = rig.sink.Next();
  const ChannelCalibration& used = frame.channels.front().calibration;
  const Bytes& margins = rig.scope->section().code_margins;
  EXPECT_EQ(used, (ChannelCalibration{used.gain, used.offset, 1.5, 0.25, 10, 4095, std::max(margins[2], margins[3]),
                                      true, true}));
  EXPECT_EQ(std::tuple(frame.format, frame.bits_per_sample), std::tuple(SampleFormat::kUint16, 12));
}

TEST(ScopeSource, ABoardThatWaitsForItsTriggerStillObeysAndCanBeStopped) {
  ScopeRig rig("Ombe2062");
  rig.scope->SetTriggerMode(TriggerMode::kNormal);
  rig.scope->SetTriggerLevel(15);
  rig.Open({1});
  for (int i = 0; i < 2; ++i) EXPECT_EQ(StatusOf(rig.sink.Next()), kWaitingForTrigger);
  EXPECT_EQ(rig.board.Oscilloscope().channels[0].range_index, 1) << "The range follows the display meanwhile";

  rig.scope->ForceTrigger();
  EXPECT_EQ(rig.sink.NextSamples().frame_number, 1U);
  EXPECT_EQ(StatusOf(rig.sink.Next()), kWaitingForTrigger);
  rig.scope->CloseChannel1();
  EXPECT_EQ(StatusOf(rig.sink.Next()), kStopped);
  rig.sink.Flow();
  EXPECT_TRUE(GetsClosed(rig.board));
}

// The limit on a block leaves a board the time that it may honestly take: as long as the capture lasts to look for its
// trigger, and then the capture itself. A board that says it still waits for its trigger gets that time afresh.
TEST(ScopeSource, TheLimitOnABlockNeverCutsASlowCaptureShort) {
  using std::chrono::milliseconds;
  const auto clock = std::make_shared<ManualClock>();
  BoardOptions options = OptionsWith(clock);
  options.timing.block_slack = milliseconds(0);
  const auto acquires = [](const ScopeRig& rig) { return std::ranges::count(CodesSentTo(rig.board), 2); };

  // At 1 kHz: a long fixed record, the board's own length, and a serial board that takes its whole buffer.
  const std::tuple<const char*, std::uint32_t, milliseconds> slow[] = {{"Ombe210", 32'768, milliseconds(2 * 32'768)},
                                                                       {"Vask2", 0, milliseconds(2 * 1024)},
                                                                       {"Pard", 0, milliseconds(4096)}};
  for (const auto& [model, pairs, longest] : slow) {
    ScopeRig rig(model, false, options);
    rig.scope->SetManualRate(1000);
    rig.scope->SetRateFixed(true);
    if (pairs != 0) rig.scope->FixFrameLength(pairs);
    rig.Open({1});
    int frames = 0;
    while (rig.sink.NextSamples().sample_rate != 1000) ASSERT_LT(++frames, 5) << model;

    const int taken = rig.board.Oscilloscope().blocks;
    rig.board.SetFaults({.lost_sample_blocks = 1});
    rig.sink.Flow();
    ASSERT_TRUE(WaitFor([&] { return rig.board.Oscilloscope().blocks > taken && clock->Left(); })) << model;
    const milliseconds limit = *clock->Left();
    EXPECT_GE(limit, longest) << model;
    const auto asked = acquires(rig);
    GiveUpOnBlock(*clock);
    PassHoldingBack(*clock, limit + BoardTiming{}.late_block_wait);
    EXPECT_EQ(rig.sink.NextSamples().sample_rate, 1000U) << model;
    EXPECT_GT(acquires(rig), asked) << model;
  }

  ScopeRig rig("Tamr110", false, options);
  rig.scope->SetManualRate(1000);
  rig.scope->SetRateFixed(true);
  rig.scope->SetTriggerMode(TriggerMode::kNormal);
  rig.scope->SetTriggerLevel(15);
  rig.Open({1});
  EXPECT_EQ(StatusOf(rig.sink.Next()), kWaitingForTrigger);
  const auto asked = acquires(rig);
  for (int wait = 0; wait < 5; ++wait) {
    // Each time the board has said it, which the notice before this one told.
    ASSERT_EQ(clock->Left(), milliseconds(2 * 1024));
    clock->Advance(*clock->Left() - milliseconds(1));
    EXPECT_EQ(StatusOf(rig.sink.Next()), kWaitingForTrigger);
  }
  EXPECT_EQ(acquires(rig), asked);
  EXPECT_EQ(rig.board.Oscilloscope().blocks, 0);

  // Once the board has found its trigger it says no more, and its block's time runs out. The count of its signal goes
  // with the capture, ahead of everything else that comes then.
  rig.board.SetFaults({.lost_sample_blocks = 1});
  rig.scope->SetTriggerLevel(0);
  rig.sink.Flow();
  ASSERT_TRUE(WaitFor([&] { return rig.scope->frequency_counter().valid; }));
  // The frame of the block asked for again is held, or one after it could come first.
  rig.sink.Release();
  GiveUpOnBlock(*clock);
  PassHoldingBack(*clock, milliseconds(2 * 1024) + BoardTiming{}.late_block_wait);
  EXPECT_GT(rig.sink.NextSamples().sample_count(), 0U);
  EXPECT_EQ(rig.board.Oscilloscope().blocks, 2);
  EXPECT_GT(acquires(rig), asked);
}

// While the host reads on for a block that only comes late, the user may close the channel, or let the source go and
// take the board again: the board is stopped and let go as ever, and a new source gets frames of its own.
TEST(ScopeSource, WhatTheUserDoesWhileALateBlockIsAwaitedTakesEffect) {
  for (const char* model : {"Ombe2062", "Vask2", "Pard"}) {
    for (const bool source_goes : {false, true}) {
      SCOPED_TRACE(fmt::format("{}, {}", model, source_goes ? "the source goes" : "the channel is closed"));
      const auto clock = std::make_shared<ManualClock>();
      ScopeRig rig(model, false, OptionsWith(clock));
      rig.Open({1});
      rig.sink.NextSamples();
      const int taken = rig.board.Oscilloscope().blocks;
      rig.board.SetFaults({.late_sample_blocks = 1, .block_lateness_seconds = 1e9});
      rig.sink.Flow();
      ASSERT_TRUE(WaitFor([&] { return rig.board.Oscilloscope().blocks > taken && clock->Left(); }));
      clock->Advance(*clock->Left());
      ASSERT_TRUE(WaitFor([&] { return clock->Left().has_value(); }));

      source_goes ? rig.scope.reset() : rig.scope->CloseChannel1();
      // The waits that are left pass, for the block and for the board's last answers.
      ASSERT_TRUE(WaitFor([&] {
        if (const auto left = clock->Left()) clock->Advance(*left);
        return !rig.board.IsOpen();
      }));
      EXPECT_FALSE(rig.board.Oscilloscope().channels[0].on);
      EXPECT_THAT(rig.sink.Stopped(), ElementsAre(1));

      rig.board.SetFaults({});
      rig.board.SetInput(1, {.frequency_hz = 1000, .amplitude_volts = 0.1, .offset_volts = 0.5});
      if (source_goes) rig.scope = CreateSbqUsbWave(rig.DeviceOf(rig.board), rig.sink.Callback());
      rig.Open({1});
      const WaveUpdateMsg frame = rig.sink.NextSamples();
      std::vector<double> volts(frame.sample_count());
      volts.resize(frame.GetChannelVolts(1, volts));
      EXPECT_NEAR(std::accumulate(volts.begin(), volts.end(), 0.0) / static_cast<double>(volts.size()), 0.5, 0.15);
    }
  }
}

// Nor does a board that may wait for its trigger without a word lose its channels for the captures that it never sends.
TEST(ScopeSource, ABoardThatMayWaitSilentlyIsAskedAgainButNotGivenUpOn) {
  const auto clock = std::make_shared<ManualClock>();
  ScopeRig rig("Vask1", false, OptionsWith(clock));
  rig.scope->SetTriggerMode(TriggerMode::kNormal);
  rig.Open({1});
  rig.sink.NextSamples();
  LoseBlocks(rig, *clock, 4);
  PassHoldingBack(*clock);
  EXPECT_GT(rig.sink.NextSamples().sample_count(), 0U);
  EXPECT_TRUE(rig.scope->IsChannelOn(1));
}

// A first start shows 20 V a division, where the sensitivity of 0.4 division is 8 V of hysteresis.
TEST(ScopeSource, ABoardWithASensitivityTriggersInNormalOnTheFirstScreen) {
  ScopeRig rig("Ombe2062");
  rig.sink.Show(Window(2e6, 100));
  rig.scope->SetTriggerMode(TriggerMode::kNormal);
  rig.Open({1});
  rig.sink.NextSamples();
  for (int frame = 2; frame <= 4; ++frame) {
    const WaveUpdateMsg triggered = rig.sink.Next();
    EXPECT_EQ(std::tuple(StatusOf(triggered), triggered.frame_number), std::tuple(kNextFrame, frame));
  }
  EXPECT_EQ(rig.board.Oscilloscope().trigger.hysteresis_mv, 8000);
}

TEST(ScopeSource, UntriggeredFramesAreDroppedAsTheModelSays) {
  using enum TriggerMode;
  const std::tuple<const char*, TriggerMode, ChannelStatus> cases[] = {
      {"Ombe205", kNormal, kWaitingForTrigger}, {"Ombe205", kSingle, kWaitingForTrigger},
      {"Ombe205", kAuto, kNextFrame},           {"Kelv3", kSingle, kWaitingForTrigger},
      {"Kelv2", kNormal, kWaitingForTrigger},   {"Kelv2", kSingle, kNextFrame},
      {"Pard", kNormal, kWaitingForTrigger},    {"Vask1", kNormal, kNextFrame},
  };
  for (const auto& [model, mode, second] : cases) {
    ScopeRig rig(model);
    rig.scope->SetTriggerMode(mode);
    rig.scope->SetTriggerLevel(4);
    rig.Open({1});
    EXPECT_EQ(StatusOf(rig.sink.Next()), kFirstFrame) << model;
    const WaveUpdateMsg next = rig.sink.Next();
    EXPECT_EQ(StatusOf(next), second) << model;
    EXPECT_EQ(std::tuple(next.trigger.mode, next.trigger.level_volts), std::tuple(mode, 4.0))
        << model << ": a window shows the trigger as it stands, frame or notice";
  }
}

/// A board whose information block offers no trigger: the host looks for it in the samples.
simulator::BoardModel WithoutTrigger(std::string_view name) {
  simulator::BoardModel model = simulator::ModelNamed(name);
  model.oscilloscope->trigger_styles = 0;
  return model;
}

// Also for an owner that asks first: what follows a shot depends on its trigger, so the shot goes first, and a trigger
// looked for in software is found only as the frame is measured.
TEST(ScopeSource, SinglePausesAfterTheTriggeredFrameUntilResumedOrClosed) {
  const simulator::BoardModel& ombe210 = simulator::ModelNamed("Ombe210");
  const simulator::BoardModel& pard = simulator::ModelNamed("Pard");
  const simulator::BoardModel untriggered = WithoutTrigger("Ombe210");
  for (const auto& [board, asks_first] : {std::pair{&ombe210, false}, std::pair{&ombe210, true},
                                          std::pair{&pard, false}, std::pair{&untriggered, true}}) {
    SCOPED_TRACE(board->name + (board->oscilloscope->trigger_styles == 0 ? ", software trigger" : "") +
                 (asks_first ? ", asking first" : ", told with the frame"));
    ScopeRig rig(*board, asks_first);
    rig.board.SetInput(1, {.frequency_hz = 10'000});  // It crosses the level in every frame, even the shortest.
    rig.scope->SetTriggerMode(TriggerMode::kSingle);
    rig.Open({1, 2});
    for (const int shot : {1, 2}) {
      rig.scope->SetPaused(false);
      EXPECT_EQ(rig.sink.Next().frame_number, static_cast<std::uint32_t>(shot));
      const WaveUpdateMsg notice = rig.sink.Next();
      EXPECT_EQ(std::tuple(notice.channels.size(), StatusOf(notice)), std::tuple(2U, kSingleDone));
      EXPECT_TRUE(rig.scope->IsPaused());
      rig.sink.Release();
    }
    rig.scope->CloseChannel1();
    rig.scope->CloseChannel2();
    EXPECT_EQ(StatusOf(rig.sink.Next()), kStopped);
    rig.sink.Flow();
    ASSERT_TRUE(GetsClosed(rig.board));
    EXPECT_EQ(rig.board.Oscilloscope().blocks, 3) << "Two shots, and the capture that the stop waits for";
  }
}

TEST(ScopeSource, AnotherModeEndsThePauseOfASingleShotButNotThatOfTheUser) {
  for (const bool asks_first : {false, true}) {
    ScopeRig rig("Ombe210", asks_first);
    rig.scope->SetTriggerMode(TriggerMode::kSingle);
    rig.Open({1});
    EXPECT_EQ(rig.sink.Next().frame_number, 1U);
    EXPECT_EQ(StatusOf(rig.sink.Next()), kSingleDone);
    rig.sink.Release();
    rig.scope->SetTriggerMode(TriggerMode::kNormal);
    EXPECT_FALSE(rig.scope->IsPaused());
    const WaveUpdateMsg frame = rig.sink.Next();
    EXPECT_EQ(std::tuple(frame.frame_number, frame.trigger.mode), std::tuple(2U, TriggerMode::kNormal));

    rig.scope->TogglePause();
    EXPECT_EQ(StatusOf(rig.sink.Next()), kSingleDone);
    rig.sink.Release();
    rig.scope->SetTriggerMode(TriggerMode::kAuto);
    EXPECT_TRUE(rig.scope->IsPaused());
  }
}

TEST(ScopeSource, PausingHoldsBackTheNextFrame) {
  for (const bool asks_first : {false, true}) {
    ScopeRig rig("Vask3", asks_first);
    rig.scope->TogglePause();
    EXPECT_FALSE(rig.scope->IsPaused());
    rig.Open({1});
    rig.sink.Next();
    rig.scope->TogglePause();
    EXPECT_EQ(StatusOf(rig.sink.Next()), kSingleDone);
    rig.scope->TogglePause();
    EXPECT_EQ(rig.sink.Next().frame_number, 2U);
  }
}

// The thresholds are made from the frame's measurements, so with either owner the frame goes first.
TEST(ScopeSource, ReadsTheHardwareCounterAndGivesOlderOnesTheirThresholds) {
  for (const bool asks_first : {false, true}) {
    ScopeRig rig("Ombe210B", asks_first);
    rig.board.SetInput(2, {.frequency_hz = 12'345.6});
    rig.scope->SetTriggerSource(TriggerSource::kCh2);
    rig.Open({1, 2});
    const WaveUpdateMsg frame = rig.sink.NextSamples(2);
    const FreqCounterInfo& counter = frame.frequency_counter;
    EXPECT_EQ(std::tuple(counter.present, counter.valid, counter.channel), std::tuple(true, true, 2));
    EXPECT_NEAR(counter.frequency_hz, 12'345.6, 0.001);

    const Measurements& codes = frame.FindChannel(2)->measured;
    const auto toward = [&](double code) { return static_cast<std::uint32_t>(codes.mean + 0.8 * (code - codes.mean)); };
    const std::uint32_t mean = toward(codes.mean);
    rig.board.SetInput(2, {.amplitude_volts = 0});
    EXPECT_THAT(SentBeforeNextFrame(rig),
                Contains(Command{2, 255, 35, 17, {1, toward(codes.minimum), toward(codes.maximum), mean, mean}}));
    EXPECT_EQ(rig.scope->frequency_counter(), (FreqCounterInfo{true, false, 2, 0}));
  }
}

// With either owner, as the frame after a setup is shown on refitted axes before the source follows them.
TEST(ScopeSource, AutoSetupWithoutASignalGivesUpAfterNinePasses) {
  for (const bool asks_first : {false, true}) {
    ScopeRig rig("Ombe210", asks_first);
    for (const int channel : {1, 2}) rig.board.SetInput(channel, {.amplitude_volts = 0});
    rig.scope->SetTriggerSource(TriggerSource::kCh2);
    rig.Open({1, 2});
    rig.sink.Next();
    rig.scope->StartAutoSetup();
    EXPECT_EQ(StatusOf(rig.sink.Next()), kCleared);
    for (int pass = 0; pass < 9; ++pass) EXPECT_EQ(StatusOf(rig.sink.Next()), kAutoSetup);
    const WaveUpdateMsg frame = rig.sink.Next();
    EXPECT_EQ(std::tuple(frame.settings_changed, frame.sample_rate, frame.trigger.source),
              std::tuple(true, 1000U, TriggerSource::kCh2));
    EXPECT_FALSE(rig.sink.NextSamples().settings_changed);
  }
}

// A level that the probe multiplies beyond what the level row holds stops at its edge, as a typed one does.
TEST(ScopeSource, AutoSetupBehindAStrongProbeGivesALevelThatTheRowHolds) {
  ScopeRig rig("Ombe2062");
  rig.board.SetInput(1, {.frequency_hz = 50'000, .amplitude_volts = 0.3, .offset_volts = 1});
  rig.scope->Adjust(1, [](ChannelAdjustment& input) { input.probe_factor = 1000; });
  rig.Open({1});
  rig.sink.Next();
  rig.scope->StartAutoSetup();
  rig.sink.NextSamples();
  // The board holds it in its own steps.
  EXPECT_THAT(rig.scope->trigger().level_volts,
              testing::AllOf(testing::Le(kTriggerLevelLimits.high), testing::Gt(kTriggerLevelLimits.high - 1)));
}

TEST(ScopeSource, AutoSetupOfAnInvertedChannelGivesTheBoardALevelThatTheSignalCrosses) {
  for (const char* model : {"Ombe2062", "Vask1"}) {
    ScopeRig rig(model);
    rig.board.SetInput(1, {.frequency_hz = 50'000, .amplitude_volts = 0.3, .offset_volts = 1});
    rig.scope->Adjust(1, [](ChannelAdjustment& input) { input.invert = true; });
    rig.Open({1});
    rig.sink.Next();
    rig.scope->StartAutoSetup();
    EXPECT_NEAR(rig.sink.NextSamples().trigger.level_volts, -1, 0.1) << model;
    EXPECT_NEAR(rig.board.Oscilloscope().trigger.level_mv, 1000, 100) << model;
  }
}

// The samples are read only once the board has had its time to take them, and they are all there however late.
TEST(ScopeSource, TheBoardGetsItsTimeToCaptureBeforeEveryRead) {
  Rig rig([] {
    BoardOptions options = PatientOptions();
    options.timing.pause_scale = 1;
    return options;
  }());
  SteppedSink sink;
  const auto scope = CreateSbqUsbWave(rig.DeviceOf(rig.Ready("Vask1")), sink.Callback());
  EXPECT_TRUE(scope->OpenChannel1());
  const std::size_t pairs = sink.Next().sample_count();
  const auto released = std::chrono::steady_clock::now();
  const WaveUpdateMsg frame = sink.Next();
  EXPECT_GE(std::chrono::steady_clock::now() - released, std::chrono::milliseconds(60));
  EXPECT_EQ(std::tuple(frame.sample_rate, frame.sample_count()), std::tuple(100'000'000U, pairs));
  EXPECT_GT(pairs, 0U);
  sink.Flow();
}

// An owner that tells the source what it shows before it takes a frame, as the hub does, has the next capture asked
// for before the frame is measured and handed over. That follow-up changes the rate, ranges and gains in force, yet
// each frame is what an owner gets that tells its window with the frame: that of its own capture, and measured so.
TEST(ScopeSource, AsksForTheNextCaptureFirstWhenTheOwnerHasToldWhatItShows) {
  constexpr int kFrames = 3;
  const DisplayRange shown = Window(1e6, 0.2);
  Rig rig;
  simulator::Board& board = rig.Ready("Ombe2062");
  std::mutex mutex;
  std::vector<std::pair<WaveUpdateMsg, std::size_t>> seen;  // with the captures asked for by then
  auto scope = CreateSbqUsbWave(rig.DeviceOf(board), [&](WaveUpdateMsg& frame) {
    const std::lock_guard lock(mutex);
    if (frame.sample_count() == 0 || seen.size() == kFrames) return true;
    seen.emplace_back(frame, std::ranges::count(board.Commands(), 2, &Command::code));
    return true;
  });
  scope->SetDisplayQuery([&] { return std::optional(shown); });
  ASSERT_TRUE(scope->OpenChannel1() && scope->OpenChannel2());
  ASSERT_TRUE(WaitFor([&] {
    const std::lock_guard lock(mutex);
    return seen.size() == kFrames;
  }));
  scope.reset();

  ScopeRig told_with_frames("Ombe2062");
  told_with_frames.sink.Show(shown);
  told_with_frames.Open({1, 2});
  SourceWave measure(TriggerKind::kBoard);
  for (const auto& [frame, captures] : seen) {
    const WaveUpdateMsg expected = told_with_frames.sink.NextSamples();
    EXPECT_EQ(captures, frame.frame_number + 1);
    EXPECT_EQ(std::tuple(frame.frame_number, frame.sample_rate, frame.sample_count()),
              std::tuple(expected.frame_number, expected.sample_rate, expected.sample_count()));
    ASSERT_EQ(frame.channels.size(), 2U);
    std::array<WaveChannelInfo, 2> again = {frame.channels[0], frame.channels[1]};
    measure.MeasureDualChannel(frame.format, frame.samples.bytes(), frame.sample_rate, again[0], again[1],
                               measure.measure_settings().ForCodes(frame.bits_per_sample));
    for (const std::size_t index : {0, 1}) {
      const WaveChannelInfo& channel = frame.channels[index];
      EXPECT_EQ(std::tuple(channel.status, channel.calibration),
                std::tuple(expected.channels[index].status, expected.channels[index].calibration));
      EXPECT_EQ(channel.measured, again[index].measured);
    }
  }
  EXPECT_NE(seen.front().first.sample_rate, seen.back().first.sample_rate);
  EXPECT_NE(seen.front().first.channels[0].calibration, seen.back().first.channels[0].calibration);
}

// An owner that holds the source over its frame, as the hub does while a view needs the frame first, answers nothing
// when asked: it gets the frame before the next capture is asked for, which then follows what it wrote into the frame.
TEST(ScopeSource, AnOwnerThatAnswersNothingGetsTheFrameBeforeTheNextCaptureIsAskedFor) {
  ScopeRig rig("Ombe2062");
  rig.scope->SetDisplayQuery([] { return std::optional<DisplayRange>(); });
  rig.Open({1, 2});
  WaveUpdateMsg frame = rig.sink.NextSamples();
  for (const double span_ns : {1e6, 1e4}) {
    EXPECT_EQ(std::ranges::count(rig.board.Commands(), 2, &Command::code), frame.frame_number);
    const std::uint32_t rate = frame.sample_rate;
    rig.sink.Show(Window(span_ns, 2));
    frame = rig.sink.NextSamples();
    EXPECT_NE(frame.sample_rate, rate) << "The capture after a frame follows the window written into it";
  }
}

// The next capture has been asked for, and the frame before it waits to be handed over, when the user closes both
// channels and opens one again. The new run drops that capture, yet the frame still reaches the sink, with the stop of
// the channel that it tells of, ahead of the frames of the new run.
TEST(ScopeSource, AFrameWhoseNextCaptureWasAskedForOutlivesARestart) {
  ScopeRig rig("Ombe2062");
  std::mutex mutex;
  std::condition_variable changed;
  enum class Step { kFlowing, kArmed, kAsked, kRestarted } step = Step::kFlowing;
  rig.scope->SetDisplayQuery([&] {
    std::unique_lock lock(mutex);
    if (step == Step::kArmed) {
      step = Step::kAsked;
      changed.notify_all();
      changed.wait(lock, [&] { return step == Step::kRestarted; });
    }
    return std::optional(rig.sink.Shown());
  });
  const auto go_on = [&](Step from, Step to) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return step == from; });
    step = to;
    changed.notify_all();
  };
  rig.Open({1, 2});
  const std::uint32_t waiting = rig.sink.NextSamples(2).frame_number + 1;
  rig.scope->CloseChannel2();
  go_on(Step::kFlowing, Step::kArmed);
  rig.sink.Release();
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return step == Step::kAsked; });
  }
  rig.scope->CloseChannel1();
  EXPECT_TRUE(rig.scope->OpenChannel1());
  go_on(Step::kAsked, Step::kRestarted);

  const WaveUpdateMsg frame = rig.sink.Next();
  EXPECT_EQ(std::tuple(frame.frame_number, frame.sample_count() > 0), std::tuple(waiting, true));
  EXPECT_THAT(rig.sink.Stopped(), ElementsAre(2));
  const WaveUpdateMsg first = rig.sink.NextSamples();
  EXPECT_EQ(std::tuple(first.frame_number, StatusOf(first), first.channels.size()), std::tuple(1U, kFirstFrame, 1U));
}

TEST(ScopeSource, AnOwnerCanPaceTheCaptures) {
  ScopeRig rig("Ombe220B");
  BasicSbqUsbWave& scope = *rig.scope;
  scope.SetAutoReacquire(false);
  scope.FixFrameLength(3072);
  scope.SetRateFixed(true);
  const std::size_t range = scope.front_end(1).RangeForWindow({-15, 15}, 1);
  scope.FixRange(1, range);
  scope.FixGain(1, scope.front_end(1).GainForWindow(range, {-15, 15}, 1));
  rig.Open({1});
  EXPECT_EQ(rig.sink.Next().sample_count(), 3072U);

  scope.SetManualRate(100'000);
  scope.SetSampleRate(100'000);
  scope.Acquire();
  scope.Acquire();
  EXPECT_EQ(rig.sink.Next().sample_rate, 100'000U);
  const simulator::ChannelState input = rig.board.Oscilloscope().channels[0];
  EXPECT_EQ(std::tuple(input.range_index, input.gain_index), std::tuple(2, 0));

  rig.sink.Flow();
  scope.CloseChannel1();
  ASSERT_TRUE(GetsClosed(rig.board));
  EXPECT_EQ(rig.board.Oscilloscope().blocks, 3);
}

TEST(ScopeSource, ANewRunIgnoresTheBlockThatTheLastOneAskedFor) {
  for (const bool new_source : {false, true}) {
    ScopeRig rig("Ombe210");
    rig.sink.Show(Window(1e8, 2));
    rig.Open({1});
    rig.sink.Next();
    rig.board.SetFaults({.stall_after_bytes = 100});
    rig.sink.Flow();
    ASSERT_TRUE(WaitFor([&] { return rig.board.Oscilloscope().blocks == 2; }));

    rig.scope->CloseChannel1();
    if (new_source) rig.scope = CreateSbqUsbWave(rig.DeviceOf(rig.board), rig.sink.Callback());
    rig.sink.Release();
    rig.Open({1});
    rig.board.SetFaults({});
    const WaveUpdateMsg frame = rig.sink.Next();
    EXPECT_EQ(std::tuple(frame.frame_number, frame.sample_count()), std::tuple(1U, 32'768U));
    EXPECT_EQ(rig.board.Oscilloscope().blocks, 3);
  }
}

TEST(ScopeSource, AStartThatStillWaitsCanBeWithdrawn) {
  for (const bool destroy : {false, true}) {
    ScopeRig rig("Vask2");
    rig.sink.Flow();
    rig.board.SetFaults({.silent = true});
    rig.board.ClearLogs();
    rig.Open({1});
    ASSERT_TRUE(WaitFor([&] { return !rig.board.Packets().empty(); }));
    destroy ? rig.scope.reset() : rig.scope->CloseChannel1();

    rig.board.SetFaults({});
    rig.board.InjectReply({0});  // A wrong echo: the second attempt goes through.
    ASSERT_TRUE(GetsClosed(rig.board));
    EXPECT_EQ(rig.board.Identifications(), 2);
    EXPECT_THAT(rig.board.Commands(), IsEmpty());
  }
}

TEST(ScopeSource, DestructionStopsTheBoardAndTellsTheSink) {
  for (const char* model : {"Ombe210", "Vask1", "Kelv3"}) {
    ScopeRig rig(model);
    rig.Open({1, 2});
    rig.sink.NextSamples(2);
    rig.sink.Flow();
    rig.scope.reset();
    EXPECT_THAT(rig.sink.Stopped(), ElementsAre(1, 2)) << model;
    ASSERT_TRUE(GetsClosed(rig.board));
    EXPECT_FALSE(rig.board.Oscilloscope().channels[0].on || rig.board.Oscilloscope().channels[1].on) << model;
  }
}

TEST(ScopeSource, AFixedSpanInMillivoltsIsTakenAtTheProbeTip) {
  const auto fixed = [](std::int32_t span1_mv, std::int32_t span2_mv, int probe2) {
    ScopeRig rig("Ombe210B");
    rig.scope->Adjust(2, [&](ChannelAdjustment& input) { input.probe_factor = probe2; });
    rig.scope->SetFixedRange1(-span1_mv, span1_mv);
    rig.scope->SetFixedRange2(-span2_mv, span2_mv);
    rig.Open({1, 2});
    rig.sink.NextSamples(2);
    return rig.board.Oscilloscope().channels;
  };
  const auto small = fixed(500, 500, 1);
  const auto probed = fixed(500, 5000, 10);
  EXPECT_EQ(probed[1].range_index, small[1].range_index);
  EXPECT_EQ(probed[1].gain_index, small[1].gain_index);
  // Beyond every range: the largest, like any larger span.
  const auto huge = fixed(1'000'000, 10'000'000, 1);
  EXPECT_EQ(huge[0].range_index, huge[1].range_index);
  EXPECT_NE(huge[0].range_index, small[0].range_index);
}

}  // namespace
}  // namespace korvane::test
