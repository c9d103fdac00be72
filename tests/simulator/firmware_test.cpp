// What the boards do on the wire. That the host reads all of them correctly is tested with the device library.

#include <gmock/gmock.h>

#include <cmath>
#include <future>
#include <numbers>
#include <optional>

#include "simulator/bench.h"
#include "simulator/firmware/oscilloscope.h"
#include "simulator/firmware/trigger.h"
#include "simulator/firmware/wire.h"
#include "tests/simulator/wire_host.h"

namespace korvane::simulator {
namespace {

using testing::ElementsAre;

TEST(Wire, CommandsAreLittleEndianBelowVersion10) {
  const Bytes packet{2, 255, 39, 8, 0, 0, 0, 1, 2, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(DecodeCommand(packet, 9), (Command{2, 255, 39, 8, {0x0201, 3}}));
  EXPECT_EQ(DecodeCommand(packet, 10), (Command{2, 255, 39, 0x08000000, {0x01020000, 0x03000000}}));
  EXPECT_EQ(DecodeCommand(std::span(packet).first(11), 9), std::nullopt);
}

TEST(Waveform, TheLowPassLosesThreeDecibelsAndAnEighthOfAPeriodAtItsCorner) {
  Waveform waveform;
  waveform.Set(
      {.frequency_hz = 10'000, .offset_volts = 3, .response = {.filter = Filter::kLowPass, .corner_hz = 10'000}}, true);
  for (const double phase : {0.0, 0.125, 0.375, 0.9}) {
    EXPECT_NEAR(waveform.VoltsAtPhase(phase), std::sin(2 * std::numbers::pi * (phase - 0.125)) / std::sqrt(2), 1e-6);
  }
}

TEST(Trigger, FindsTheNextMomentOfEachStyle) {
  // High for the first 200 us of every millisecond, searched from 100 us on.
  Waveform pulses;
  pulses.Set({.shape = Shape::kSquare, .duty = 0.2}, false);
  constexpr double kNever = -1;
  const auto microseconds = [&](const TriggerState& trigger) {
    const auto moment = NextTrigger(pulses, trigger, 100e-6);
    return moment ? std::round(*moment * 1e6) : kNever;
  };
  const struct {
    std::uint32_t style, down_us, up_us;
    double expected;
  } cases[] = {{0, 0, 0, 100},      {1, 0, 0, 1000},        {2, 0, 0, 200},        {4, 0, 0, 200},
               {8, 190, 0, 200},    {8, 210, 0, kNever},    {16, 0, 210, 200},     {16, 0, 190, kNever},
               {32, 190, 210, 200}, {32, 210, 900, kNever}, {64, 790, 0, 1000},    {64, 810, 0, kNever},
               {128, 0, 810, 1000}, {128, 0, 790, kNever},  {256, 790, 810, 1000}, {256, 100, 790, kNever}};
  for (const auto& c : cases) {
    EXPECT_EQ(microseconds({.style = c.style, .down_width_ns = c.down_us * 1000, .up_width_ns = c.up_us * 1000}),
              c.expected)
        << "style " << c.style;
  }
  EXPECT_EQ(microseconds({.level_mv = 1100}), kNever);
  EXPECT_EQ(microseconds({.level_mv = -800, .hysteresis_mv = 100}), 1000);
  EXPECT_EQ(microseconds({.level_mv = -800, .hysteresis_mv = 300}), kNever);
}

TEST(Generator, SweepsInStepsAndStartsOver) {
  Bench bench;
  Board& board = bench.Plug("Ombe210B");
  WireHost host(*bench.buses().usb);
  host.Identify();
  host.Ask(WireHost::Packet(1, 1, 67, 16, {100, 0, 0, 0, 250, 0, 0, 0, 50, 0, 0, 0, 10, 0, 0, 0}));
  EXPECT_THAT(host.Ask(WireHost::Packet(1, 255, 1, 1)), ElementsAre(1, 255, 1, 16));
  EXPECT_TRUE(board.Generator().sweeping);

  // Each rolling capture takes a step's second, and the counter event tells its frequency.
  host.Ask(WireHost::Packet(2, 255, 8, 4, {0xE8, 3, 0, 0}));
  host.Ask(WireHost::Packet(2, 255, 21, 1));
  for (const int hertz : {100, 150, 200, 250, 100}) EXPECT_EQ(host.Ask(WireHost::Packet(2, 255, 2, 1000)).at(9), hertz);
}

TEST(Oscilloscope, WaitsForItsTriggerAndReportsItsPlaceInTheRing) {
  Bench bench;
  Board& board = bench.Plug("Vask3");
  board.SetInput(1, {.amplitude_volts = 0});
  WireHost host(*bench.buses().usb);
  host.Identify();
  host.Ask(WireHost::Packet(2, 255, 8, 4, {0xA0, 0x86, 1, 0}));
  host.Ask(WireHost::Packet(2, 255, 17, 1));
  EXPECT_THAT(host.Ask(WireHost::Packet(2, 255, 2, 256)), ElementsAre(2, 255, 255, 17));

  board.SetInput(1, {.amplitude_volts = 8});
  EXPECT_THAT(host.Ask(WireHost::Packet(2, 255, 22, 0)), ElementsAre(2, 255, 22, 0));
  const Bytes event = host.Reply();
  ASSERT_THAT(event, ElementsAre(2, 255, 255, 16, 0, 0, 0, testing::_, 0, 125));  // 0 V, less the amplifier's 0.2 V.

  const Bytes block = host.Read(kSampleEndpoint, 1024);
  ASSERT_EQ(block.size(), 512U);
  EXPECT_EQ(block[std::size_t{2} * ((event[7] + 255) % 256)], 122);
  EXPECT_EQ(block[std::size_t{2} * event[7]], 128);
}

TEST(Oscilloscope, ARingHoldsNoMoreThanItsBufferAndAFifoStreamsWhatItIsAsked) {
  for (const auto& [model, asked, sent] :
       {std::tuple{"Ombe210B", 131'072U, 32'768U}, std::tuple{"Ombe205", 524'288U, 524'288U}}) {
    Bench bench;
    bench.Plug(model);
    WireHost host(*bench.buses().usb);
    host.Identify();
    host.Send(WireHost::Packet(2, 255, 2, asked));
    EXPECT_EQ(host.Read(kSampleEndpoint, std::size_t{2} * asked).size(), std::size_t{2} * sent) << model;
  }
}

TEST(Pipes, LetAStreamOutAsFastAsItIsReadByItsClockOrInBurstsUntilItStalls) {
  struct Counting final : SampleStream {
    void Fill(std::uint64_t position, std::span<std::uint8_t> out) const override {
      for (std::uint8_t& byte : out) byte = static_cast<std::uint8_t>(position++);
    }
  };
  constexpr double kStart = 10;
  const struct {
    StreamPace pace;
    std::optional<std::uint64_t> stall;
    double early, due, done;  // Too early for 100 bytes at 1000 a second, when it is worth a look, and late enough.
  } cases[] = {{StreamPace::kInstant, {}, kStart, -1, kStart},
               {StreamPace::kRealTime, {}, kStart + 0.05, kStart + 0.051, kStart + 0.101},
               {StreamPace::kBursts, {}, kStart + 0.2, kStart + 0.25, kStart + 0.25},
               {StreamPace::kInstant, 30, kStart + 1, -1, -1}};
  for (const auto& c : cases) {
    Pipes pipes;
    Faults faults{.stall_stream_at = c.stall};
    pipes.SendStream(std::make_shared<Counting>(), 1000, {c.pace, kStart, 1000, 0.25}, faults);
    Bytes buffer(100);
    std::optional<UsbResult> result;
    pipes.Submit({nullptr, kSampleEndpoint, buffer, [&](UsbResult ended) { result = ended; }});
    if (c.pace != StreamPace::kInstant) {
      pipes.Deliver(faults, c.early);
      EXPECT_FALSE(result);
    }
    EXPECT_NEAR(pipes.Due(faults, c.early).value_or(-1), c.due, 0.002);
    pipes.Deliver(faults, c.done);
    EXPECT_EQ(result.has_value(), c.done > 0) << static_cast<int>(c.pace);
    if (result) {
      EXPECT_EQ(buffer.back(), 99);
    }
  }
}

// As a transfer held up on the way: what the board sends after it waits behind it, and no new capture drops it.
TEST(Pipes, HoldUpTheBlocksBehindALateOneUntilItComes) {
  Pipes pipes;
  Faults faults{.block_lateness_seconds = 1};
  pipes.SendLateBlock({1, 1}, 10);
  pipes.SendBlock({2, 2});
  pipes.DropSamples();
  pipes.SendBlock({3, 3});
  std::vector<Bytes> blocks;
  const auto read = [&](double now) {
    auto buffer = std::make_shared<Bytes>(4);
    pipes.Submit({nullptr, kSampleEndpoint, *buffer, [&, buffer](UsbResult ended) {
                    blocks.emplace_back(buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(ended.bytes));
                  }});
    pipes.Deliver(faults, now);
  };
  read(10.5);
  EXPECT_TRUE(blocks.empty());
  EXPECT_EQ(pipes.Due(faults, 10.5), std::optional(11.0));
  pipes.Deliver(faults, 11);
  read(11);
  read(11);
  EXPECT_THAT(blocks, ElementsAre(Bytes{1, 1}, Bytes{2, 2}, Bytes{3, 3}));
  EXPECT_FALSE(pipes.Due(faults, 11));
}

TEST(Oscilloscope, NoiseJumpsAheadAsIfDrawn) {
  for (const std::uint64_t draws : {0, 1, 2, 1000, 524'288}) {
    std::minstd_rand drawn(7);
    const std::minstd_rand jumped = Advanced(drawn, draws);
    drawn.discard(draws);
    EXPECT_EQ(jumped, drawn) << draws;
  }
}

TEST(Faults, StrikeWhenAskedAndThenWearOff) {
  Bench bench;
  Board& board = bench.Plug("Kelv2", {.wrong_echoes = 1, .malformed_blocks = 1, .short_sample_blocks = 1});
  WireHost host(*bench.buses().usb);
  const Bytes pattern(kDefaultIdentifyPattern.begin(), kDefaultIdentifyPattern.end());
  EXPECT_NE(host.Ask(pattern), pattern);
  const std::size_t malformed = host.Identify().size();
  EXPECT_LT(malformed, host.Identify().size());
  for (const std::size_t expected : {1000, 2000}) {
    host.Send(WireHost::Packet(2, 255, 2, 1000));
    EXPECT_EQ(host.Read(kSampleEndpoint, 2000).size(), expected);
  }

  board.SetFaults({.stall_after_bytes = 700, .unplug_after_packets = 1});
  host.Send(WireHost::Packet(4, 255, 2, 2000));
  Bytes buffer(2000);
  const auto stalled = host.connection().SubmitRead(kSampleEndpoint, buffer);
  host.Send(pattern);
  const UsbResult result = stalled->Wait(kPatience);
  EXPECT_EQ(result.outcome, UsbOutcome::kUnplugged);
  EXPECT_EQ(result.bytes, 700U);

  board.Plug();
  WireHost second(*bench.buses().usb);
  EXPECT_EQ(host.connection().Write(kCommandEndpoint, pattern).outcome, UsbOutcome::kUnplugged);
  second.Identify();
  EXPECT_EQ(board.Identifications(), 3);
}

// A busy machine may hold up the board's thread once a fault has made it due to pull its own cable. Whoever pulls the
// cable and plugs the board in again meanwhile has a new plug-in, which the old fault leaves alone.
TEST(Faults, AnUnplugDueBeforeAReplugSparesTheNewPlugIn) {
  Bench bench;
  Board& board = bench.Plug("Kelv2");
  WireHost host(*bench.buses().usb);
  host.Identify();
  std::optional<WireHost> replugged;
  std::promise<void> replugged_first;
  board.BeforeOwnUnplug([&] {
    board.BeforeOwnUnplug(nullptr);
    board.Unplug();
    board.Plug();
    replugged.emplace(*bench.buses().usb);
    replugged->Identify();
    // The board takes this capture on its own thread, after it has been about to pull the cable.
    replugged->Send(WireHost::Packet(2, 255, 2, 1000));
    replugged_first.set_value();
  });
  board.SetFaults({.unplug_after_packets = 0});
  host.Send(WireHost::Packet(2, 255, 2, 1000));

  ASSERT_EQ(replugged_first.get_future().wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(replugged->Read(kSampleEndpoint, 2000).size(), 2000U);
  EXPECT_TRUE(board.IsPlugged());
}

}  // namespace
}  // namespace korvane::simulator
