#include "Halvard/panes/source/demo_set.h"

#include <gmock/gmock.h>

#include <atomic>

#include "tests/panes/grid_user.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/wait.h"

namespace korvane::halvard {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

class DemoSetTest : public testing::Test {
 protected:
  DemoSetTest() { Show(set_.Widget()); }

  CBasicWave Signal(int channel) { return source_.waves(channel).waves().at(0); }

  std::atomic<int> first_sample_mv_ = 0;
  CSbqYanshiWave source_{[this](WaveUpdateMsg& frame) {
    if (!frame.samples.bytes().empty())
      first_sample_mv_ = *reinterpret_cast<const std::int32_t*>(frame.samples.bytes().data());
    return true;
  }};
  CSbqYShiProperty set_{source_};
  GridUser user_{set_.Grid()};
  DialogScript dialogs_;
};

TEST_F(DemoSetTest, EachWaveNameGivesItsShapeAndOnlySquareHasADuty) {
  const std::pair<const char*, DemoShape> waves[] = {
      {"Square", DemoShape::kSquare},
      {"Triangular", DemoShape::kTriangle},
      {"Up Sawtooth", DemoShape::kRisingSawtooth},
      {"Down Sawtooth", DemoShape::kFallingSawtooth},
      {"White Noise", DemoShape::kWhiteNoise},
      {"Sine", DemoShape::kSine},
  };
  for (const auto& [name, shape] : waves) {
    user_.Choose("wave", name);
    EXPECT_EQ(Signal(1).shape, shape) << name;
    EXPECT_EQ(user_.Shows("Rectangular Duty Cycle(%)"), shape == DemoShape::kSquare) << name;
  }
}

TEST_F(DemoSetTest, EditsReachTheRunningSignalAndRateAndLengthAreLocked) {
  user_.Type("Refresh rate(ms)", "5");
  user_.Type("Buffer Length", "2000");
  user_.Choose("wave", "Square");
  user_.ClickBox("CH1");
  EXPECT_TRUE(WaitFor([&] { return first_sample_mv_ == 300; }));
  user_.Type("Peak", "700");
  user_.Type("Attenuation(dB)", "10");
  user_.Type("Bias", "-5");
  EXPECT_TRUE(WaitFor([&] { return first_sample_mv_ == 65; }));
  EXPECT_EQ(source_.samples_per_frame(), 2000U);
  EXPECT_FALSE(user_.Row("Sample").IsEnabled() || user_.Row("Buffer Length").IsEnabled());

  user_.ClickBox("CH1");
  EXPECT_FALSE(source_.IsRunning());
  EXPECT_TRUE(user_.Row("Sample").IsEnabled() && user_.Row("Buffer Length").IsEnabled());
}

TEST_F(DemoSetTest, EachChannelKeepsItsOwnValues) {
  user_.Choose("wave", "Square");
  user_.Type("Rectangular Duty Cycle(%)", "29");
  user_.Type("Initial Phase", "90");
  user_.Type("Bias", "40");
  user_.ClickBox("CH2");
  EXPECT_EQ(Signal(2).phase_degrees, 0);

  const auto shown = [&] {
    return QStringList{user_.Text("wave"), user_.Text("Rectangular Duty Cycle(%)"), user_.Text("Initial Phase"),
                       user_.Text("Bias")};
  };
  user_.Choose("Channel Select", "CH2");
  EXPECT_THAT(shown(), ElementsAre("Sine", "50", "0", "0"));
  user_.Choose("Channel Select", "CH1");
  EXPECT_THAT(shown(), ElementsAre("Square", "29", "90", "40"));
}

TEST_F(DemoSetTest, MixHidesTheSignalRowsUntilAPlainWaveReplacesIt) {
  source_.waves(2).AddWave({.amplitude_mv = 5, .frequency_hz = 50, .combine = CombineMode::kAdd});
  user_.Choose("Channel Select", "CH2");
  EXPECT_EQ(user_.Text("wave"), "Mix");
  EXPECT_THAT(user_.Names("Channel Property"), ElementsAre("Channel Select", "wave", "Bias", "line Width"));
  user_.ClickBox("CH2");
  EXPECT_EQ(source_.waves(2).waves().size(), 2U);
  user_.Choose("wave", "Sine");
  EXPECT_EQ(source_.waves(2).waves().size(), 1U);
  EXPECT_TRUE(user_.Shows("Peak"));
}

TEST_F(DemoSetTest, RefusesWhatCannotBeSampled) {
  user_.Type("Frequency(Hz)", "500000");
  EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());
  user_.Type("Frequency(Hz)", "500001");
  user_.Choose("Channel Select", "CH2");
  user_.Type("Sample", "999999");
  const char* const refusal = "frequency shoule lease than half of the sample！";
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre(refusal, refusal));
  EXPECT_EQ(Signal(1).frequency_hz, 500'000U);
  EXPECT_EQ(user_.Text("Sample"), "1000000");

  for (const char* row : {"Frequency(Hz)", "Sample", "Refresh rate(ms)", "Buffer Length"}) {
    user_.Type(row, "0");
    EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("Value must be between 1 and 9999999")) << row;
  }
}

TEST_F(DemoSetTest, NewSetPutsTheSourceBackToWhatItShows) {
  user_.Type("Bias", "40");
  user_.Type("Buffer Length", "77");
  const CSbqYShiProperty next(source_);
  EXPECT_EQ(source_.waves(1).waves().size(), 1U);
  EXPECT_EQ(source_.waves(1).offset_mv(), 0);
  EXPECT_EQ(source_.samples_per_frame(), 10'000U);
}

}  // namespace
}  // namespace korvane::halvard
