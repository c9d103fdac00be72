#include <gmock/gmock.h>

#include "scope/views/basic_views_mng.h"
#include "scope/views/fft_para_info.h"
#include "scope/views/reference_steps.h"

namespace korvane {
namespace {

TEST(MeasureDisplay, IsStoredPerTraceAndReachesOnlyLivingViews) {
  MemorySettings settings;
  settings.SetInt("MathSbqDisMin", 0);
  settings.SetInt("FFT2FftDisSnr", 7);
  CSbqBasicViewsMng views;
  int notices = 0;
  const Subscription living = views.AddView([&] { ++notices; });
  views.AddView([] { FAIL(); }).Reset();
  views.LoadSettings(settings);

  MeasureDisplay expected;
  expected.waves[WaveTrace::kMath][Reading::kMin] = false;
  expected.spectra[FftTrace::kFft2][FftFigure::kSnr] = true;
  EXPECT_EQ(views.GetDisplay(), expected);

  expected.switches.hard_freq = false;
  expected.waves[WaveTrace::kCh2][Reading::kNegativePulseWidth] = true;
  views.SetDisplay(expected);
  views.SaveSettings(settings);
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(settings.GetText("SbqDisHardFreq"), "0");
  EXPECT_EQ(settings.GetText("CH2SbqDisNegativePulseWidth"), "1");
  EXPECT_EQ(settings.GetText("CH1SbqDisSoftFreq"), "1");
}

TEST(FftParameters, SurviveARestart) {
  MemorySettings settings;
  const FFTParaInfo saved{
      true, WaveTrace::kMath,        1024, WindowType::kKaiser, 8.001, AmplitudeUnit::kDbmW, PhaseUnit::kDegrees,
      true, SpectrumStyle::kPeakHold};
  saved.Save(settings, FftTrace::kFft2);
  EXPECT_EQ(settings.GetText("FFTParaInfo_window_para_FFT2"), "8001");
  EXPECT_EQ(settings.GetText("FFTParaInfo_source_name_FFT2"), "Math");

  FFTParaInfo first, second;
  first.Load(settings, FftTrace::kFft1);
  second.Load(settings, FftTrace::kFft2);
  EXPECT_EQ(first, FFTParaInfo{});
  EXPECT_EQ(second, saved);
}

TEST(FftParameters, InvalidStoredValuesGiveTheDefaults) {
  for (const char* garbage : {"1000", "-5", "2097152", "Ref", ""}) {
    MemorySettings settings;
    for (const std::string field : {"source_name", "fft_n", "window", "mag_ref_type", "ph_ref_type", "disp_style"}) {
      settings.SetText("FFTParaInfo_" + field + "_FFT1", garbage);
    }
    FFTParaInfo loaded;
    loaded.Load(settings, FftTrace::kFft1);
    EXPECT_EQ(loaded, FFTParaInfo{}) << garbage;
  }
}

TEST(ReferenceSteps, StayBelowATenthOfTheReference) {
  EXPECT_THAT(ReferenceStepTexts(1e6), testing::ElementsAre("10 ns", "20 ns", "50 ns", "100 ns", "200 ns", "500 ns",
                                                            "1 us", "2 us", "5 us", "10 us", "20 us", "50 us"));
  EXPECT_THAT(ReferenceStepTexts(199), testing::IsEmpty());
  EXPECT_EQ(ReferenceStepTexts(1e12).back(), "20 ms");
  EXPECT_EQ(ReferenceStepNs(0), 10);
  EXPECT_EQ(ReferenceStepNs(11), 50'000);
}

}  // namespace
}  // namespace korvane
