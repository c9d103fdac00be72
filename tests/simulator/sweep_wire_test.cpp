// A sweep of the simulated boards, played from the wire as a host would: CH1 is the generator's sine of 1 V, CH2 the
// same through the network that the test chooses, and the ratio of the two is that network's H(f).

#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "simulator/bench.h"
#include "tests/simulator/under_boardsim.h"
#include "tests/simulator/wire_host.h"

namespace korvane::simulator {
namespace {

using namespace std::complex_literals;

constexpr std::uint8_t kGenerator = 1;
constexpr std::uint8_t kScope = 2;
constexpr std::uint16_t kRange = 2000;
constexpr std::array<std::uint16_t, 2> kGains = {1000, 1030};  // An entry of each channel's table: about 2 V.
constexpr std::size_t kStaleBytes = 2048;

struct Board205 {
  std::string model;
  bool halves = false;  ///< A ring of CH1 and then CH2, with the trigger's place before it; else pairs in a FIFO.
  std::uint32_t rate_hz = 0;
  std::uint32_t pairs = 0;
  bool tenths = false;  ///< Frequencies in tenths of a hertz, and commands big-endian.
};

struct Case {
  Board205 board;
  Response response;
  double hertz = 0;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.board.model << " " << static_cast<int>(c.response.filter) << " at " << c.hertz << " Hz";
}

// As docs/simulator.md writes them.
std::complex<double> Expected(const Response& response, double hertz) {
  const double f = hertz / response.corner_hz;
  switch (response.filter) {
    case Filter::kLowPass: return 1.0 / (1.0 + 1i * f);
    case Filter::kHighPass: return 1i * f / (1.0 + 1i * f);
    case Filter::kBandPass: return (1i * f / response.q) / (1.0 - f * f + 1i * f / response.q);
    case Filter::kAttenuator: return response.gain;
    case Filter::kNone: return 1;
  }
  return 0;
}

class Sweep {
 public:
  Sweep(UsbBus& bus, const Board205& board) : host_(bus), board_(board) {}

  void Start(double hertz) {
    host_.Identify();
    Expect(host_.Command(kGenerator, 255, 18, 0), kGenerator, 18);
    Expect(host_.Command(kGenerator, 1, 64, 1), kGenerator, 64);
    const auto units = static_cast<std::uint32_t>(std::lround(hertz * (board_.tenths ? 10 : 1)));
    Expect(host_.Command(kGenerator, 1, 66, units), kGenerator, 66);
    Expect(host_.Command(kGenerator, 255, 1, 0), kGenerator, 1);

    Expect(host_.Command(kScope, 255, 18, 0), kScope, 18);
    Expect(host_.Command(kScope, 255, 8, 4, {{board_.rate_hz}}), kScope, 8);
    for (const std::uint8_t channel : {1, 2}) {
      Expect(host_.Command(kScope, channel, 6, 2, {{kRange, 2}}), kScope, 6);
      Expect(host_.Command(kScope, channel, 4, 2, {{kGains[channel - 1], 2}}), kScope, 4);
    }
    if (board_.halves) {
      Expect(host_.Command(kScope, 255, 17, 0), kScope, 17);
      Expect(host_.Command(kScope, 255, 24, 0), kScope, 24);
    }
    for (const std::uint8_t channel : {1, 2}) Expect(host_.Command(kScope, channel, 1, 0), kScope, 1);
  }

  /// The codes of CH1 and CH2 in time order.
  std::array<std::vector<double>, 2> Capture() {
    const std::uint32_t before = board_.pairs / 2;
    host_.Send(board_.halves ? host_.Command(kScope, 255, 2, board_.pairs, {{before}})
                             : host_.Command(kScope, 255, 2, board_.pairs));
    if (board_.halves) {
      // The counter's event may come first; the trigger's place is the pairs before it, in a ring read from its start.
      Bytes event;
      while (event.size() < 4 || event[3] != 16) event = host_.Reply();
      EXPECT_EQ(event.size(), 10U);
      EXPECT_THAT(
          Bytes(event.begin(), event.begin() + 8),
          testing::ElementsAre(2, 255, 255, 16, before >> 24, before >> 16 & 255, before >> 8 & 255, before & 255));
    }
    const Bytes block = host_.Read(kSampleEndpoint, std::size_t{2} * board_.pairs);
    EXPECT_EQ(block.size(), std::size_t{2} * board_.pairs);
    std::array<std::vector<double>, 2> codes;
    if (board_.halves) {
      for (std::size_t i = 0; i < board_.pairs; ++i) {
        codes[0].push_back(block[i]);
        codes[1].push_back(block[board_.pairs + i]);
      }
    } else {
      for (std::size_t at = kStaleBytes + 8; at + kStaleBytes + 1 < block.size(); at += 2) {
        codes[0].push_back(block[at]);
        codes[1].push_back(block[at + 1]);
      }
    }
    return codes;
  }

  /// One capture more, then the stops of a sweep's end.
  void Finish() {
    Capture();
    for (const std::uint8_t channel : {1, 2}) Expect(host_.Command(kScope, channel, 16, 0), kScope, 16);
    Expect(host_.Command(kGenerator, 255, 16, 0), kGenerator, 16);
  }

 private:
  void Expect(const Bytes& command, std::uint8_t board, std::uint8_t code) {
    EXPECT_EQ(host_.Ask(command), Answer(board, code));
  }

  WireHost host_;
  Board205 board_;
};

// Through a Hann window, which keeps the other half of the spectrum out.
std::complex<double> Tone(const std::vector<double>& codes, double cycles_per_sample) {
  std::complex<double> sum;
  const auto count = static_cast<double>(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const double place = static_cast<double>(i);
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * place / count);
    sum += window * codes[i] * std::polar(1.0, -2 * std::numbers::pi * cycles_per_sample * place);
  }
  return sum;
}

/// Checks H(f) in each of three captures, and returns the phases of CH1.
std::vector<double> Measure(Sweep& sweep, const Case& c) {
  std::vector<double> phases;
  for (int capture = 0; capture < 3; ++capture) {
    const auto codes = sweep.Capture();
    const double cycles = c.hertz / c.board.rate_hz;
    const std::complex<double> ch1 = Tone(codes[0], cycles) * (kRange / double{kGains[0]});
    const std::complex<double> ch2 = Tone(codes[1], cycles) * (kRange / double{kGains[1]});
    const std::complex<double> expected = Expected(c.response, c.hertz);
    EXPECT_NEAR(std::abs(ch2 / ch1), std::abs(expected), 0.01 * std::abs(expected) + 0.002) << "capture " << capture;
    EXPECT_NEAR(std::arg(ch2 / ch1), std::arg(expected), 0.02) << "capture " << capture;
    // The window keeps half of the sine's sum, which is half of its amplitude times the count.
    const double volts = std::abs(ch1) * 4 / static_cast<double>(codes[0].size()) * 2 / 255;
    EXPECT_NEAR(volts, 1, 0.02) << "capture " << capture;
    phases.push_back(std::arg(ch1));
  }
  return phases;
}

class SweepPart : public testing::TestWithParam<Case> {};

TEST_P(SweepPart, Channel2IsChannel1ThroughTheResponseAndTheStartPhaseVaries) {
  const Case& c = GetParam();
  Bench bench;
  Board& board = bench.Plug(c.board.model);
  board.SetResponse(c.response);
  Sweep sweep(*bench.buses().usb, c.board);
  sweep.Start(c.hertz);
  const std::vector<double> phases = Measure(sweep, c);
  const auto same = [&](double phase) {
    return std::abs(std::remainder(phase - phases[0], 2 * std::numbers::pi)) < 0.01;
  };
  EXPECT_FALSE(std::ranges::all_of(phases, same));
  sweep.Finish();
}

const Board205 kOmbe210B{"Ombe210B", true, 100'000, 32'768};
const Board205 kOmbe205X{"Ombe205X", false, 1'000'000, 131'072, true};

INSTANTIATE_TEST_SUITE_P(
    Responses, SweepPart,
    testing::Values(Case{kOmbe210B, {.filter = Filter::kLowPass, .corner_hz = 1000}, 1000},
                    Case{kOmbe210B, {.filter = Filter::kHighPass, .corner_hz = 2000}, 1000},
                    Case{kOmbe210B, {.filter = Filter::kBandPass, .corner_hz = 1000, .q = 2}, 1500},
                    // A capture of 1024 whole periods: only the board can make its phase vary.
                    Case{kOmbe210B, {.filter = Filter::kAttenuator, .gain = 0.3}, 3125},
                    Case{kOmbe205X, {.filter = Filter::kLowPass, .corner_hz = 10'000}, 20'000},
                    Case{kOmbe205X, {.filter = Filter::kBandPass, .corner_hz = 5000, .q = 0.5}, 2000}));

TEST(SweepStream, TheResponseIsSetOnTheControlPipeOfTheRealLibusb) {
  if (RanUnderBoardsim("--board Ombe210B --do 'response 1 highpass 2000'")) return;
  const Case c{kOmbe210B, {.filter = Filter::kHighPass, .corner_hz = 2000}, 5000};
  Sweep sweep(*SystemBuses().usb, c.board);
  sweep.Start(c.hertz);
  Measure(sweep, c);
  sweep.Finish();
}

}  // namespace
}  // namespace korvane::simulator
