#include <gmock/gmock.h>

#include "scope/views/spectrum_control.h"
#include "tests/dsp/pipeline/pipeline_fixture.h"

namespace korvane {
namespace {

using testing::ElementsAre;
using testing::Pair;

class SpectrumControlTest : public test::Pipeline {
 protected:
  SpectrumControlTest() {
    header_.sample_rate = 1'000'000;
    for (const FftTrace trace : kFftTraces) {
      control_.SetFftLength(trace, 1024);
      control_.SetFftSource(trace, WaveTrace::kCh2);
    }
    units_.clear();
  }

  void RunSine() {
    const std::vector<double> sine = test::Signal{.period = 64, .amplitude = 1}.Samples(4096);
    Run(Frame(sine, sine));
  }

  /// Which axes the last frames have fitted: the traces' names, or "time".
  std::vector<std::string> Fitted() {
    std::vector<std::string> fitted;
    for (const AxisChange& change : model_.TakeAxisChanges()) {
      const auto* value = std::get_if<ValueAxisFit>(&change);
      fitted.push_back(value ? value->trace : "time");
    }
    return fitted;
  }

  std::vector<WaveTrace> asked_for_;
  std::vector<std::pair<FftTrace, PlotUnitType>> units_;
  SpectrumModel model_{manager_, [] {}};
  SpectrumControl control_{
      model_,
      {.source_of =
           [this](WaveTrace trace) {
             asked_for_.push_back(trace);
             return trace == WaveTrace::kCh1 ? test::kCh1 : test::kCh2;
           },
       .unit_changed = [this](FftTrace trace, PlotUnitType unit) { units_.emplace_back(trace, unit); }}};
};

TEST_F(SpectrumControlTest, TheFirstTraceOnFitsTheFrequencyAxisAndEachTraceItsOwnAxis) {
  EXPECT_TRUE(asked_for_.empty()) << "no trace is on";
  control_.SetFftPower(FftTrace::kFft1, true);
  RunSine();
  EXPECT_THAT(model_.store().GetTrackNames(), ElementsAre("FFT1"));
  EXPECT_THAT(Fitted(), ElementsAre("FFT1", "time"));

  control_.SetFftPower(FftTrace::kFft2, true);
  RunSine();
  EXPECT_THAT(Fitted(), ElementsAre("FFT2")) << "the frequency axis stays as the user left it";
  RunSine();
  EXPECT_THAT(Fitted(), ElementsAre());

  control_.SetFftSource(FftTrace::kFft1, WaveTrace::kCh1);
  RunSine();
  EXPECT_THAT(Fitted(), ElementsAre("FFT1")) << "on the first spectrum of the new source";
  EXPECT_EQ(asked_for_.back(), WaveTrace::kCh2);

  for (const FftTrace trace : kFftTraces) control_.SetFftPower(trace, false);
  EXPECT_TRUE(model_.store().IsEmpty());
  control_.SetFftPower(FftTrace::kFft2, true);
  RunSine();
  EXPECT_THAT(Fitted(), ElementsAre("FFT2", "time"));
}

TEST_F(SpectrumControlTest, TellsTheUnitOfEachChangeOfWhatATraceShows) {
  control_.SetFftMagUnit(FftTrace::kFft1, AmplitudeUnit::kDbVrms);
  control_.SetFftPhase(FftTrace::kFft2, true, PhaseUnit::kDegrees, AmplitudeUnit::kVrms);
  control_.SetFftPhaseUnit(FftTrace::kFft2, PhaseUnit::kRadians);
  control_.SetFftPhase(FftTrace::kFft2, false, PhaseUnit::kRadians, AmplitudeUnit::kDbmW);
  control_.SetFftWindow(FftTrace::kFft1, 2.5, WindowType::kKaiser);
  control_.SetFftDisplayStyle(FftTrace::kFft1, SpectrumStyle::kAverage);
  EXPECT_THAT(units_,
              ElementsAre(Pair(FftTrace::kFft1, PlotUnitType::kDbV), Pair(FftTrace::kFft2, PlotUnitType::kDegrees),
                          Pair(FftTrace::kFft2, PlotUnitType::kRadians), Pair(FftTrace::kFft2, PlotUnitType::kDbmW)));
  EXPECT_EQ(control_.parameters()[FftTrace::kFft1].window_parameter, 2.5);
}

TEST_F(SpectrumControlTest, KeepsItsSettingsForTheNextWindow) {
  MemorySettings settings;
  control_.SetFftPower(FftTrace::kFft2, true);
  control_.SetFftPhase(FftTrace::kFft2, true, PhaseUnit::kDegrees, AmplitudeUnit::kDbmVrms);
  control_.Save(settings);

  SpectrumModel model(manager_, [] {});
  SpectrumControl next(model, {.source_of = [](WaveTrace) { return test::kCh2; }, .unit_changed = {}});
  next.Load(settings);
  EXPECT_EQ(next.parameters(), control_.parameters());
  next.UpdateRequests();
  RunSine();
  EXPECT_THAT(model.store().GetTrackNames(), ElementsAre("FFT2"));
}

}  // namespace
}  // namespace korvane
