// The logic part of the simulated boards, played from the wire as a host would: the pattern is the one that
// docs/simulator.md describes, and every byte of a capture is checked against it.

#include <gmock/gmock.h>

#include "simulator/bench.h"
#include "tests/simulator/under_boardsim.h"
#include "tests/simulator/wire_host.h"

namespace korvane::simulator {
namespace {

constexpr std::uint8_t kLogic = 8;
constexpr std::size_t kStaleBytes = 2048;
// Reads that begin and end at no edge of the pattern, nor of the stale bytes.
constexpr std::size_t kPieceBytes = std::size_t{7} * 512;

struct Profile {
  std::string model;
  bool ombe205 = false;  ///< Names the command in its replies, takes the width, and begins with stale bytes.
  int width = 8;         ///< The one asked for; a board of the other family keeps its own.
  std::uint32_t rate_hz = 0;
  bool counter = false;
};

std::ostream& operator<<(std::ostream& out, const Profile& profile) {
  return out << profile.model << " " << profile.width << " bits" << (profile.counter ? " counting" : "");
}

// Channel k of the squares: periods that all divide 960, and phase k.
std::uint16_t PatternAt(const LogicPattern& pattern, int width, std::uint64_t n) {
  if (pattern.counter) return static_cast<std::uint16_t>(n % (1U << width));
  std::uint16_t sample = 0;
  for (int k = 0; k < width; ++k) {
    const auto& [period, phase] = pattern.squares[k];
    if ((n + phase) % period < period / 2) sample |= static_cast<std::uint16_t>(1 << k);
  }
  return sample;
}

class Capture {
 public:
  Capture(UsbBus& bus, const Profile& profile) : host_(bus), profile_(profile) {}

  /// Identifies the board and sets it up, checking each answer.
  void Prepare() {
    const Bytes block = host_.Identify();
    ASSERT_GT(block.size(), 36U);
    for (const std::uint8_t code : {18, 1})
      EXPECT_EQ(host_.Ask(host_.Command(kLogic, 255, code, 0)), Answer(kLogic, code, profile_.ombe205));
    EXPECT_EQ(host_.Ask(host_.Command(kLogic, 255, 130, profile_.width)), Answer(kLogic, 130, profile_.ombe205));
    EXPECT_EQ(host_.Ask(host_.Command(kLogic, 255, 8, 4, {{profile_.rate_hz}})), Answer(kLogic, 8, profile_.ombe205));
  }

  /// Asks for `count` samples and reads what comes, up to a read that ends short.
  Bytes Take(std::uint32_t count, std::size_t most_bytes) {
    EXPECT_EQ(host_.Ask(host_.Command(kLogic, 255, 2, count)), Answer(kLogic, 2, profile_.ombe205));
    Bytes bytes;
    while (bytes.size() < most_bytes) {
      const Bytes piece = host_.Read(kSampleEndpoint, kPieceBytes);
      bytes.insert(bytes.end(), piece.begin(), piece.end());
      if (piece.size() < kPieceBytes) break;
    }
    return bytes;
  }

  Bytes Stop() { return host_.Ask(host_.Command(kLogic, 255, 16, 0)); }

  bool SamplesWaiting() { return host_.SamplesWaiting(); }

 private:
  WireHost host_;
  Profile profile_;
};

/// The samples of a whole capture, from its first byte on.
void ExpectPattern(const Profile& profile, const LogicPattern& pattern, std::uint32_t count, const Bytes& bytes) {
  const std::size_t bytes_per_sample = profile.width / 8;
  ASSERT_EQ(bytes.size(), count * bytes_per_sample);
  const std::size_t stale = profile.ombe205 ? kStaleBytes : 0;
  std::size_t wrong = 0;
  for (std::size_t at = stale; at + bytes_per_sample <= bytes.size(); at += bytes_per_sample) {
    const std::uint16_t sample = bytes_per_sample == 1 ? bytes[at] : bytes[at] | bytes[at + 1] << 8;
    if (sample != PatternAt(pattern, profile.width, (at - stale) / bytes_per_sample) && wrong++ < 5) {
      ADD_FAILURE() << "sample " << (at - stale) / bytes_per_sample << " is " << sample;
    }
  }
  EXPECT_EQ(wrong, 0U);
  if (stale == 0) return;
  // The stale bytes look like nothing that the pattern would give there.
  std::size_t like_the_pattern = 0;
  for (std::size_t at = 0; at + bytes_per_sample <= stale; at += bytes_per_sample) {
    const std::uint16_t sample = bytes_per_sample == 1 ? bytes[at] : bytes[at] | bytes[at + 1] << 8;
    like_the_pattern += sample == PatternAt(pattern, profile.width, at / bytes_per_sample);
  }
  EXPECT_LT(like_the_pattern, stale / bytes_per_sample / 4);
}

// A board of the profile, with its pattern.
class LogicPart : public testing::TestWithParam<Profile> {
 protected:
  const Profile& profile = GetParam();
  const LogicPattern pattern{.counter = profile.counter};
  Bench bench;
  Board& board = bench.Plug(profile.model);

  std::unique_ptr<Capture> Prepared() {
    board.SetLogicPattern(pattern);
    auto capture = std::make_unique<Capture>(*bench.buses().usb, profile);
    capture->Prepare();
    return capture;
  }
};

// Odd, so that no read ends where the capture does.
constexpr std::uint32_t kCount = 100'003;

TEST_P(LogicPart, StreamsExactlyTheCountOfItsPatternAndAnswersEachCommandOnce) {
  const auto capture = Prepared();
  EXPECT_EQ(board.Logic().width, profile.width);
  EXPECT_EQ(board.Logic().rate_hz, profile.rate_hz);
  ExpectPattern(profile, pattern, kCount, capture->Take(kCount, SIZE_MAX));
  EXPECT_EQ(capture->Stop(), Answer(kLogic, 16, profile.ombe205));
}

TEST_P(LogicPart, DropsWhatIsUnsentWhenStoppedAndBeginsAgainAfterTheNextIdentification) {
  auto capture = Prepared();
  EXPECT_EQ(capture->Take(2'000'000'000, 2 * kPieceBytes).size(), 2 * kPieceBytes);
  EXPECT_TRUE(capture->SamplesWaiting());
  EXPECT_EQ(capture->Stop(), Answer(kLogic, 16, profile.ombe205));
  EXPECT_FALSE(capture->SamplesWaiting());

  capture.reset();
  capture = Prepared();
  ExpectPattern(profile, pattern, kCount, capture->Take(kCount, SIZE_MAX));
  EXPECT_EQ(board.Identifications(), 2);
  EXPECT_EQ(board.Logic().captures, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, LogicPart,
    testing::Values(Profile{"Ombe205B", true, 8, 100'000'000}, Profile{"Ombe205B", true, 16, 12'500'000, true},
                    Profile{"Ombe205X", true, 8, 10'000'000, true}, Profile{"Ombe205X", true, 16, 1'000'000},
                    Profile{"Kelv-LA3", false, 16, 50'000'000}, Profile{"Kelv-LA3", false, 16, 12'500'000, true}));

TEST(LogicStream, KeepsItsOwnWidthInTheOtherFamily) {
  Bench bench;
  Board& board = bench.Plug("Kelv-LA3");
  Capture capture(*bench.buses().usb, {"Kelv-LA3", false, 8, 1'000'000});
  capture.Prepare();
  EXPECT_EQ(board.Logic().width, 16);
}

TEST(LogicStream, StreamsThroughTheRealLibusbWithAPatternSetOnTheControlPipe) {
  if (RanUnderBoardsim("--board Ombe205B --do 'logic 1 3 7 2'")) return;
  LogicPattern pattern;
  pattern.squares[3] = {7, 2};
  const Profile profile{"Ombe205B", true, 8, 100'000'000};
  Capture capture(*SystemBuses().usb, profile);
  capture.Prepare();
  ExpectPattern(profile, pattern, kCount, capture.Take(kCount, SIZE_MAX));
  EXPECT_EQ(capture.Stop(), Answer(kLogic, 16, profile.ombe205));
}

}  // namespace
}  // namespace korvane::simulator
