#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <mutex>
#include <numbers>
#include <vector>

#include "device/sources/scope/front_end.h"
#include "sweep/sweep_engine.h"
#include "tests/support/with_boards.h"

namespace korvane {
namespace {

using simulator::Filter;
using simulator::Response;
using test::WaitFor;

constexpr std::int32_t kSpanMv = 1500;

/// An engine on simulated boards, with a copy of everything that it reported.
class Sweep : public test::WithBoards {
 protected:
  simulator::Board& OpenBoard(std::string_view model) {
    simulator::Board& board = Plug(model);
    EXPECT_TRUE(engine_.Open(board.DisplayName()));
    return board;
  }

  void Configure(std::uint32_t start, std::uint32_t stop, std::uint32_t step) {
    SweepUsbWaveTamr::Settings settings = engine_.settings();
    settings.start_hz = start;
    settings.stop_hz = stop;
    settings.step_hz = step;
    settings.lower_mv = {-kSpanMv, -kSpanMv};
    settings.upper_mv = {kSpanMv, kSpanMv};
    engine_.SetSettings(settings);
  }

  [[nodiscard]] bool Ended() {
    return WaitFor([&] { return Stops() > 0; }, std::chrono::seconds(120));
  }

  int Stops() {
    const std::lock_guard lock(mutex_);
    return stops_;
  }
  int EndsByBoard() {
    const std::lock_guard lock(mutex_);
    return ends_by_board_;
  }
  std::vector<SweepPointValue> Gains() {
    const std::lock_guard lock(mutex_);
    return gain_;
  }
  std::vector<SweepPointValue> Phases() {
    const std::lock_guard lock(mutex_);
    return phase_;
  }

  std::mutex mutex_;
  std::vector<SweepPointValue> gain_;
  std::vector<SweepPointValue> phase_;
  std::vector<std::array<bool, 2>> over_range_;
  int stops_ = 0;
  int ends_by_board_ = 0;
  int points_before_refusal_ = 1'000'000;
  SweepUsbWaveTamr engine_{devices_, [this](const SweepUpdateMsg& message) {
                             const std::lock_guard lock(mutex_);
                             if (message.type == SweepUpdateMsg::kStopped) {
                               ++stops_;
                               ends_by_board_ += message.ended_by_board ? 1 : 0;
                               return true;
                             }
                             gain_.assign(message.gain, message.gain + message.count);
                             phase_.assign(message.phase, message.phase + message.count);
                             over_range_.push_back({message.over_range1, message.over_range2});
                             return static_cast<int>(gain_.size()) < points_before_refusal_;
                           }};
};

/// The peak volts of CH2's fixed range for the span.
double FullScale(const BasicUsbDev& device) {
  const oscillographdes& section = *device.info()->scope;
  const ChannelFrontEnd inputs(section, kChannel2);
  const VoltRange window{-kSpanMv / 1000.0, kSpanMv / 1000.0};
  const std::size_t range = inputs.RangeForWindow(window, 1);
  return inputs.Scale(range, inputs.GainForWindow(range, window, 1)) *
         (section.adc_high_volts - section.adc_low_volts) / 2;
}

struct Circuit {
  const char* name;
  Response response;
  std::uint32_t start, stop, step;
};

struct AccuracyCase {
  const char* model;
  Circuit circuit;
};

std::string CaseName(const testing::TestParamInfo<AccuracyCase>& info) {
  return std::string(info.param.model) + "_" + info.param.circuit.name;
}

class SweepAccuracy : public Sweep, public testing::WithParamInterface<AccuracyCase> {};

TEST_P(SweepAccuracy, MatchesTheCircuitWhereverTheSignalFillsAQuarterOfTheRange) {
  const AccuracyCase& test = GetParam();
  simulator::Board& board = OpenBoard(test.model);
  board.SetResponse(test.circuit.response);
  Configure(test.circuit.start, test.circuit.stop, test.circuit.step);
  ASSERT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kStarted);
  ASSERT_TRUE(Ended());

  const std::vector<SweepPointValue> gains = Gains();
  const std::vector<SweepPointValue> phases = Phases();
  EXPECT_EQ(gains.size(), engine_.points().size());
  const double quarter = FullScale(*devices_.FindDeviceByName(board.DisplayName())) / 4;
  int checked = 0;
  for (std::size_t i = 0; i < gains.size(); ++i) {
    const double hz = std::trunc(gains[i].frequency + 0.5);
    const std::complex<double> h = test.circuit.response.At(hz);
    if (std::abs(h) < quarter) continue;
    ++checked;
    EXPECT_NEAR(gains[i].value / std::abs(h), 1, 0.005) << hz << " Hz";
    EXPECT_NEAR(phases[i].value, std::arg(h) * 180 / std::numbers::pi, 0.5) << hz << " Hz";
  }
  EXPECT_GE(checked, 10);
  EXPECT_GE(gains.front().frequency, test.circuit.start);
  EXPECT_TRUE(WaitFor([&] { return !board.Generator().running && !board.IsOpen(); }));
}

const Circuit kLowPass{"LowPass", {.filter = Filter::kLowPass, .corner_hz = 20}, 2, 100, 2};
const Circuit kHighPass{"HighPass", {.filter = Filter::kHighPass, .corner_hz = 15}, 2, 100, 2};
const Circuit kBandPass{"BandPass", {.filter = Filter::kBandPass, .corner_hz = 5000, .q = 0.7}, 200, 40'000, 500};
const Circuit kAttenuator{"Attenuator", {.filter = Filter::kAttenuator, .gain = 0.7}, 2, 30'000, 1000};

INSTANTIATE_TEST_SUITE_P(Circuits, SweepAccuracy,
                         testing::Values(AccuracyCase{"Ombe210B", kLowPass}, AccuracyCase{"Ombe210B", kHighPass},
                                         AccuracyCase{"Ombe210B", kBandPass}, AccuracyCase{"Ombe210B", kAttenuator},
                                         AccuracyCase{"Ombe2062B", kLowPass}, AccuracyCase{"Ombe2062B", kHighPass},
                                         AccuracyCase{"Ombe2062B", kBandPass}, AccuracyCase{"Ombe2062B", kAttenuator}),
                         CaseName);

TEST_F(Sweep, TheFirstPointsPhaseLiesWithinHalfATurnLikeTheOthers) {
  // A high-pass leads by 72 degrees a third of the way to its corner. A capture that begins late in CH1's period
  // leaves CH2's raw phase a whole turn behind; where the capture begins differs from sweep to sweep.
  const Response high_pass{.filter = Filter::kHighPass, .corner_hz = 1500};
  const double expected = std::arg(high_pass.At(500)) * 180 / std::numbers::pi;
  OpenBoard("Ombe210B").SetResponse(high_pass);
  Configure(500, 501, 1);
  for (int sweep = 1; sweep <= 25; ++sweep) {
    ASSERT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kStarted);
    ASSERT_TRUE(WaitFor([&] { return Stops() == sweep; }));
    ASSERT_EQ(Phases().size(), 1U);
    ASSERT_NEAR(Phases().front().value, expected, 1) << "sweep " << sweep;
  }
}

TEST_F(Sweep, ARefusedPointEndsTheSweepStopsTheGeneratorAndFreesTheBoard) {
  simulator::Board& board = OpenBoard("Ombe210B");
  points_before_refusal_ = 2;
  Configure(1000, 100'000, 1000);
  ASSERT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kStarted);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(Gains().size(), 2U);
  EXPECT_FALSE(engine_.IsRunning());
  EXPECT_TRUE(WaitFor([&] { return !board.Generator().running && !board.IsOpen(); }));

  // And the next one runs.
  points_before_refusal_ = 1'000'000;
  Configure(1000, 5000, 1000);
  ASSERT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kStarted);
  EXPECT_TRUE(WaitFor([&] { return Stops() == 2; }));
  EXPECT_EQ(Gains().size(), 4U);
}

TEST_F(Sweep, StopAndUnplugEndTheSweepWithOneReport) {
  for (const bool unplug : {false, true}) {
    simulator::Board& board = OpenBoard("Ombe210B");
    const int stops = Stops();
    Configure(1, 100'000, 1);
    ASSERT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kStarted);
    ASSERT_TRUE(WaitFor([&] { return Gains().size() >= 3; }));
    if (unplug) {
      board.Unplug();
    } else {
      engine_.Stop();
    }
    ASSERT_TRUE(WaitFor([&] { return Stops() == stops + 1; })) << unplug;
    EXPECT_FALSE(engine_.IsRunning());
    EXPECT_EQ(EndsByBoard(), 0) << "neither is the board's own end, of which the user would be told";
    if (!unplug) {
      EXPECT_TRUE(WaitFor([&] { return !board.Generator().running && !board.IsOpen(); }));
    }
  }
}

TEST_F(Sweep, StartRefusesWithoutBoardRangeOrPoints) {
  EXPECT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kNoBoard);
  EXPECT_FALSE(engine_.Open("Ombe205(1)")) << "no sweep model";
  simulator::Board& board = OpenBoard("Ombe205X");
  EXPECT_EQ(engine_.highest_hz(), 100'000U);
  EXPECT_EQ(engine_.largest_step_hz(), 1000U);
  Configure(5000, 5000, 1);
  EXPECT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kBadRange);

  Configure(1000, 2000, 100);
  board.SetHeld(true);
  EXPECT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kBoardRefused) << "a board that another program holds";
  EXPECT_FALSE(engine_.IsRunning());
  board.SetHeld(false);
  EXPECT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kStarted);
  EXPECT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kBusy);
  EXPECT_TRUE(Ended());
}

TEST_F(Sweep, ClippingIsReportedPerChannel) {
  simulator::Board& board = OpenBoard("Ombe210B");
  board.SetResponse({.filter = Filter::kAttenuator, .gain = 4});
  points_before_refusal_ = 1;
  Configure(1000, 5000, 1000);
  ASSERT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kStarted);
  ASSERT_TRUE(Ended());
  const std::lock_guard lock(mutex_);
  ASSERT_EQ(over_range_.size(), 1U);
  EXPECT_FALSE(over_range_[0][0]);
  EXPECT_TRUE(over_range_[0][1]);
}

TEST_F(Sweep, ClosingTheBoardMidSweepReportsTheEnd) {
  simulator::Board& board = OpenBoard("Ombe2062B");
  Configure(1, 100'000, 1);
  ASSERT_EQ(engine_.Start(), SweepUsbWaveTamr::StartResult::kStarted);
  ASSERT_TRUE(WaitFor([&] { return !Gains().empty(); }));
  EXPECT_FALSE(engine_.Open(""));
  EXPECT_EQ(Stops(), 1);
  EXPECT_FALSE(engine_.HasBoard());
  EXPECT_TRUE(WaitFor([&] { return !board.Generator().running && !board.IsOpen(); }));
}

}  // namespace
}  // namespace korvane
