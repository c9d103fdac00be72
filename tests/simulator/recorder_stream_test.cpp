// The recorder part of the simulated boards, played from the wire as a host would. Codes are read with the line of
// docs/board-protocol.md: volts = attenuation x (low + offset + code x (high - low) / 255), the converter running from
// -1 V to 1 V and the offsets of the simulated boards staying within 20 mV there.

#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "simulator/bench.h"
#include "tests/simulator/under_boardsim.h"
#include "tests/simulator/wire_host.h"

namespace korvane::simulator {
namespace {

constexpr std::uint8_t kRecorder = 4;
constexpr double kLargestOffsetVolts = 0.02;
constexpr std::size_t kPieceBytes = std::size_t{7} * 512;

struct Channel {
  std::uint16_t range = 0;  ///< Command 6, in hundredths; not sent to a board of the other family.
  std::uint16_t gain = 0;   ///< Command 4, in hundredths.

  double Attenuation() const { return static_cast<double>(range) / gain; }
};

struct Profile {
  std::string model;
  bool ombe205 = false;  ///< Names the command in its replies, and takes the channel count, coupling and range.
  int channels = 2;      ///< That the stream carries: the other family always sends both.
  std::uint32_t rate_hz = 0;
  std::array<Channel, 2> inputs;
};

std::ostream& operator<<(std::ostream& out, const Profile& profile) {
  return out << profile.model << " " << profile.channels << " channels";
}

double VoltsOf(const Channel& channel, double code) { return channel.Attenuation() * (-1 + code * 2 / 255); }

class Recording {
 public:
  Recording(UsbBus& bus, const Profile& profile) : host_(bus), profile_(profile) {}

  void Prepare() {
    block_ = host_.Identify();
    for (const std::uint8_t code : {18, 1}) Expect(host_.Command(kRecorder, 255, code, 0), code);
    if (profile_.ombe205) Expect(host_.Command(kRecorder, 255, 130, profile_.channels), 130);
    Expect(host_.Command(kRecorder, 255, 8, 4, {{profile_.rate_hz}}), 8);
    for (const std::uint8_t channel : {1, 2}) {
      const Channel& input = profile_.inputs[channel - 1];
      if (profile_.ombe205) {
        Expect(host_.Command(kRecorder, channel, 25, 0), 25);
        Expect(host_.Command(kRecorder, channel, 6, 2, {{input.range, 2}}), 6);
      }
      Expect(host_.Command(kRecorder, channel, 4, 2, {{input.gain, 2}}), 4);
    }
  }

  /// The samples of each channel, read up to a read that ends short.
  std::vector<Bytes> Take(std::uint32_t count, std::size_t most_bytes) {
    Expect(host_.Command(kRecorder, 255, 2, count), 2);
    Bytes bytes;
    while (bytes.size() < most_bytes) {
      const Bytes piece = host_.Read(kSampleEndpoint, kPieceBytes);
      bytes.insert(bytes.end(), piece.begin(), piece.end());
      if (piece.size() < kPieceBytes) break;
    }
    std::vector<Bytes> channels(profile_.channels);
    for (std::size_t at = 0; at < bytes.size(); ++at) channels[at % channels.size()].push_back(bytes[at]);
    return channels;
  }

  void Stop() { Expect(host_.Command(kRecorder, 255, 16, 0), 16); }

  bool SamplesWaiting() { return host_.SamplesWaiting(); }

  const Bytes& block() const { return block_; }

 private:
  void Expect(const Bytes& command, std::uint8_t code) {
    EXPECT_EQ(host_.Ask(command), Answer(kRecorder, code, profile_.ombe205));
  }

  WireHost host_;
  Profile profile_;
  Bytes block_;
};

/// The fields of a big-endian information block, one after the other.
class BlockReader {
 public:
  BlockReader(const Bytes& block, std::size_t at) : block_(block), at_(at) {}

  std::uint32_t Unsigned(int bytes) {
    std::uint32_t value = 0;
    while (bytes-- > 0) value = value << 8 | block_.at(at_++);
    return value;
  }
  double Millivolts() { return static_cast<std::int32_t>(Unsigned(4)) / 1000.0; }
  void Skip(std::size_t bytes) { at_ += bytes; }
  /// A count of one byte and as many fields.
  void SkipCounted(std::size_t field_bytes) { Skip(Unsigned(1) * field_bytes); }

 private:
  const Bytes& block_;
  std::size_t at_;
};

/// What the recorder's section of a board of product 0x5660 below version 4 says of the converter: its span, and each
/// channel's offset entry at a gain, read as volts.
struct OlderRecorderSection {
  double low_volts = 0;
  double high_volts = 0;
  std::array<double, 2> offset_volts{};
};

OlderRecorderSection ReadOlderRecorderSection(const Bytes& block, std::uint16_t gain) {
  const int version = block.at(0);
  BlockReader in(block, 37);
  OlderRecorderSection section;
  // Below version 3 one offset for each channel and then the gains; from 3 on each gain with its two offsets.
  const auto calibration = [&](bool keep) {
    const auto offsets = [&](bool wanted) {
      for (double& offset : section.offset_volts) {
        const double volts = in.Millivolts();
        if (wanted) offset = volts;
      }
    };
    if (version < 3) {
      offsets(keep);
      in.SkipCounted(2);
      return;
    }
    for (std::uint32_t entries = in.Unsigned(1); entries > 0; --entries) offsets(in.Unsigned(2) == gain && keep);
  };
  // The oscilloscope's: 2, channels, rates, bits and spare, span, one range and spare, calibration, buffer size and
  // spare, default span, spare, trigger.
  EXPECT_EQ(in.Unsigned(1), 2U);
  in.SkipCounted(1);
  in.SkipCounted(4);
  in.Skip(2 + 8 + 2 + 2);
  calibration(false);
  in.Skip(2 + 2 + 8 + 1 + 4);
  // The recorder's: 4, channels, rates, sample width and spare, span, one range and spare, calibration.
  EXPECT_EQ(in.Unsigned(1), 4U);
  in.SkipCounted(1);
  in.SkipCounted(4);
  in.Skip(2);
  section.low_volts = in.Millivolts();
  section.high_volts = in.Millivolts();
  in.Skip(2 + 2);
  calibration(true);
  return section;
}

// The amplitude and phase of `hertz` in a whole number of its periods.
std::complex<double> Tone(const Bytes& codes, std::size_t samples_per_period) {
  const std::size_t count = codes.size() / samples_per_period * samples_per_period;
  std::complex<double> sum;
  for (std::size_t i = 0; i < count; ++i) {
    sum += static_cast<double>(codes[i]) *
           std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(samples_per_period));
  }
  return 2.0 * sum / static_cast<double>(count);
}

class RecorderPart : public testing::TestWithParam<Profile> {};

// CH1 a sine of a thousandth of the rate, CH2 a steady voltage.
constexpr double kSinePeak = 1.5;
constexpr double kSteadyVolts = -0.7;
constexpr std::uint32_t kCount = 20'011;

void Wire(Board& board, const Profile& profile) {
  board.SetInput(1, {.frequency_hz = profile.rate_hz / 1000.0, .amplitude_volts = kSinePeak});
  board.SetInput(2, {.amplitude_volts = 0, .offset_volts = kSteadyVolts});
}

void ExpectInputs(const Profile& profile, const std::vector<Bytes>& channels) {
  ASSERT_EQ(channels.size(), static_cast<std::size_t>(profile.channels));
  for (const Bytes& codes : channels) EXPECT_EQ(codes.size(), kCount);
  const std::complex<double> tone = Tone(channels[0], 1000);
  EXPECT_NEAR(VoltsOf(profile.inputs[0], std::abs(tone)) - VoltsOf(profile.inputs[0], 0), kSinePeak, 0.02);
  // Nothing else: the codes follow the sine within one.
  const double start = std::arg(tone) + std::numbers::pi / 2;
  const double mean = (std::ranges::max(channels[0]) + std::ranges::min(channels[0])) / 2.0;
  for (std::size_t i = 0; i < channels[0].size(); ++i) {
    const double expected =
        mean + std::abs(tone) * std::sin(start + 2 * std::numbers::pi * static_cast<double>(i) / 1000);
    ASSERT_NEAR(channels[0][i], expected, 1.5) << "sample " << i;
  }
  if (profile.channels == 1) return;
  const Channel& steady = profile.inputs[1];
  EXPECT_EQ(std::ranges::min(channels[1]), std::ranges::max(channels[1]));
  const double code = (kSteadyVolts / steady.Attenuation() + 1) * 255 / 2;
  EXPECT_NEAR(channels[1][0], code, kLargestOffsetVolts * 255 / 2 + 0.5);
}

TEST_P(RecorderPart, StreamsTheCodesOfItsInputsAndAnswersEachCommandOnce) {
  const Profile& profile = GetParam();
  Bench bench;
  Board& board = bench.Plug(profile.model);
  Wire(board, profile);
  Recording recording(*bench.buses().usb, profile);
  recording.Prepare();
  EXPECT_EQ(board.Recorder().rate_hz, profile.rate_hz);
  EXPECT_EQ(board.Recorder().channel_count, profile.channels);
  const auto channels = recording.Take(kCount, SIZE_MAX);
  ExpectInputs(profile, channels);
  if (!profile.ombe205) {
    // The steady input gives one code, the one of the line with the offset that the block declares for CH2.
    const Channel& steady = profile.inputs[1];
    const OlderRecorderSection section = ReadOlderRecorderSection(recording.block(), steady.gain);
    const double offset = section.offset_volts[1] / 100;
    const double volts_per_code = std::trunc(section.high_volts - section.low_volts) / 255;
    const double code = (kSteadyVolts / steady.Attenuation() - section.low_volts - offset) / volts_per_code;
    EXPECT_NEAR(channels[1][0], code, 0.5);
    EXPECT_NE(std::lround(code), std::lround(code + offset / volts_per_code)) << "an offset that no code would show";
  }
  recording.Stop();
}

TEST_P(RecorderPart, StreamsWithoutEndUntilStoppedAndBeginsAgainAfterTheNextIdentification) {
  const Profile& profile = GetParam();
  Bench bench;
  Board& board = bench.Plug(profile.model);
  Wire(board, profile);
  auto recording = std::make_unique<Recording>(*bench.buses().usb, profile);
  recording->Prepare();
  constexpr std::size_t kMuch = 1 << 20;
  const auto endless = recording->Take(0xFFFFFFFF, kMuch);
  EXPECT_GE(endless.front().size(), kMuch / profile.channels);
  EXPECT_TRUE(recording->SamplesWaiting());
  recording->Stop();
  EXPECT_FALSE(recording->SamplesWaiting());

  recording.reset();
  recording = std::make_unique<Recording>(*bench.buses().usb, profile);
  recording->Prepare();
  ExpectInputs(profile, recording->Take(kCount, SIZE_MAX));
  EXPECT_EQ(board.Recorder().streams, 2);
}

INSTANTIATE_TEST_SUITE_P(Profiles, RecorderPart,
                         testing::Values(Profile{"Ombe205B", true, 2, 1'000'000, {{{500, 200}, {2000, 1030}}}},
                                         Profile{"Ombe205X", true, 1, 16'000'000, {{{2000, 1000}, {100, 97}}}},
                                         Profile{"Kelv2", false, 2, 100'000, {{{1000, 500}, {1000, 1000}}}},
                                         Profile{"Kelv3", false, 2, 5'000'000, {{{1000, 500}, {1000, 1000}}}}));

TEST(RecorderStream, ClipsAndFollowsTheRangesThroughTheRealLibusb) {
  if (RanUnderBoardsim("--board Ombe205 --do 'input 1 1 square 1000 3' --do 'input 1 2 sine 1000 0 0.3'")) return;
  // CH1 a square of 3 V in a range of 2.5 V, CH2 0.3 V in one of 0.05 V.
  const Profile profile{"Ombe205", true, 2, 1'000'000, {{{500, 200}, {100, 1940}}}};
  Recording recording(*SystemBuses().usb, profile);
  recording.Prepare();
  const auto channels = recording.Take(kCount, SIZE_MAX);
  ASSERT_EQ(channels.size(), 2U);
  EXPECT_EQ(channels[0].size(), kCount);
  // Each half period at one end, but for a sample on each edge.
  std::size_t ends = 0;
  for (const std::uint8_t code : channels[0]) ends += code == 0 || code == 255;
  EXPECT_GE(ends, kCount - kCount / 500 - 1);
  EXPECT_THAT(channels[1], testing::Each(255));
  recording.Stop();
}

}  // namespace
}  // namespace korvane::simulator
