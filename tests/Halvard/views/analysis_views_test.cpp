#include <QFileDialog>

#include "Halvard/views/correlation_view.h"
#include "Halvard/views/lissajous_view.h"
#include "Halvard/views/spectrum_view.h"
#include "panes/qt_text.h"
#include "scopeui/pass_fail_dialog.h"
#include "scopeui/reference_dialog.h"
#include "tests/Halvard/views/views_fixture.h"

namespace korvane::test {
namespace {

using halvard::CSbqCorrelationView;
using halvard::CSbqFenxiView;
using halvard::CSbqLisaruView;
using AnalysisViews = HalvardViews;

TEST_F(AnalysisViews, TwoSpectraHaveSettingsOfTheirOwnThatSurviveARestart) {
  auto& view = First<CSbqFenxiView>();
  Frame().ActivateView(&view);
  EXPECT_FALSE(Command("open").isEnabled());
  StartDemo();
  ASSERT_TRUE(Shows(First(), {"CH1", "CH2"}));
  view.SetFftLength(FftTrace::kFft1, 65536);
  view.SetFftPower(FftTrace::kFft1, true);
  ASSERT_TRUE(Shows(view, {"FFT1"}));
  EXPECT_NEAR(Peak(view, "FFT1"), 0.212, 2e-3);
  EXPECT_THAT(view.plot().GetTimeAxisRange(), Spans(0.0, 500'000.0));

  view.plot().SetTimeAxisRange({0, 5000});
  view.SetFftSource(FftTrace::kFft2, WaveTrace::kCh2);
  view.SetFftMagUnit(FftTrace::kFft2, AmplitudeUnit::kDbmVrms);
  view.SetFftPower(FftTrace::kFft2, true);
  ASSERT_TRUE(Shows(view, {"FFT1", "FFT2"}));
  EXPECT_NEAR(Peak(view, "FFT2"), 57, 0.1);
  EXPECT_EQ(view.plot().GetTraceUnit("FFT2"), PlotUnitType::kDbmV);
  EXPECT_GT(view.plot().GetAxisRange("FFT2")->span(), 50);
  EXPECT_THAT(view.plot().GetTimeAxisRange(), Spans(0.0, 5000.0));
  MeasureDisplay display = Hub().views().GetDisplay();
  display.spectra[FftTrace::kFft2][FftFigure::kHarmonics] = true;
  Hub().views().SetDisplay(display);
  EXPECT_THAT(view.plot().trace_axes()[1]->trace().readouts.cells().join('|').toStdString(),
              testing::ContainsRegex("1st +(1\\.99|2\\.00|2\\.01)[0-9]{2} KHz"));

  view.SetFftPower(FftTrace::kFft2, false);
  dialogs_.ChooseFile(folder_ / "spectrum", "csv");
  Trigger(Frame(), "save");
  EXPECT_THAT(Contents(folder_ / "spectrum.csv"), testing::HasSubstr("\n499984.741211"));

  view.SetFftPhase(FftTrace::kFft1, true, PhaseUnit::kDegrees, AmplitudeUnit::kVrms);
  EXPECT_TRUE(WaitFor([&] { return Peak(view, "FFT1") > 90; }));
  const auto saved = view.GetPaneInfo().fft;
  Restart();
  EXPECT_EQ(First<CSbqFenxiView>().GetPaneInfo().fft, saved);
  EXPECT_EQ(First<CSbqFenxiView>().plot().GetTraceUnit("FFT1"), PlotUnitType::kDegrees);
}

TEST_F(AnalysisViews, TheFrequencyAxisFollowsAChangeOfRateUnlessItShowsALowerBand) {
  auto& view = First<CSbqFenxiView>();
  view.SetFftLength(FftTrace::kFft1, 16384);
  view.SetFftPower(FftTrace::kFft1, true);
  StartDemo();
  ASSERT_TRUE(Shows(view, {"FFT1"}));
  EXPECT_THAT(view.plot().GetTimeAxisRange(), Spans(0.0, 500'000.0));
  const auto shows_rate = [&](std::uint64_t rate) {
    return WaitFor([&] { return Store(view).GetTrackSampleRate("FFT1") == rate; });
  };

  Hub().demo_source().SetSampleRate(100'000);
  ASSERT_TRUE(shows_rate(100'000));
  Settle();
  EXPECT_THAT(view.plot().GetTimeAxisRange(), Spans(0.0, 50'000.0));

  view.plot().SetTimeAxisRange({0, 5000});
  Hub().demo_source().SetSampleRate(1'000'000);
  ASSERT_TRUE(shows_rate(1'000'000));
  Settle();
  EXPECT_THAT(view.plot().GetTimeAxisRange(), Spans(0.0, 5000.0));
}

TEST_F(AnalysisViews, MathSourcesFollowTheOperationAlsoWhileMathIsOff) {
  auto& spectrum = First<CSbqFenxiView>();
  spectrum.SetFftSource(FftTrace::kFft1, WaveTrace::kMath);
  spectrum.SetFftPower(FftTrace::kFft1, true);
  auto& correlation = Open<CSbqCorrelationView>("Correlation View");
  correlation.SetSourceA(WaveTrace::kMath);
  correlation.SetSourceB(WaveTrace::kMath);
  StartDemo();
  EXPECT_TRUE(PeakReaches(spectrum, "FFT1", 0.707));
  EXPECT_TRUE(PeakReaches(correlation, "Cor", 0.545));
  Settle();
  EXPECT_THAT(correlation.plot().GetTimeAxisRange(), Spans(-4.096e6, 4.096e6));

  Hub().views().SetMathOperandA(kChannel2);
  EXPECT_TRUE(PeakReaches(spectrum, "FFT1", 1.414));
  EXPECT_TRUE(PeakReaches(correlation, "Cor", 2));

  Close(spectrum);
  Close(correlation);
  Hub().views().SetMathOperandA(kChannel1);
  Hub().views().SetDisplay({});
  EXPECT_TRUE(Shows(First(), {"CH1", "CH2"}));
}

TEST_F(AnalysisViews, TheFigureIsMadeOfDotsAndNamesBothFrequencies) {
  auto& view = Open<CSbqLisaruView>("Lissajous View");
  EXPECT_FALSE(Command("Vectors").isEnabled());
  EXPECT_FALSE(Command("Area Selection").isEnabled());
  StartDemo();
  ASSERT_TRUE(Shows(view, {"Lisr"}));
  EXPECT_THAT(dynamic_cast<ProfessionalLisaruPlot&>(view.plot()).GetRatioText().toStdString(),
              testing::HasSubstr("1.000 : 2.000"));
  dialogs_.Then([](QDialog& dialog) {
    EXPECT_FALSE(dynamic_cast<QFileDialog&>(dialog).nameFilters().join(' ').contains("csv"));
  });
  Trigger(Frame(), "save");
}

TEST_F(AnalysisViews, EveryFileDialogBeginsInTheWaveFolder) {
  QStringList folders;
  const auto next_dialog = [&] {
    dialogs_.Then([&](QDialog& dialog) { folders << dynamic_cast<QFileDialog&>(dialog).directory().absolutePath(); });
  };
  Hub().demo_source().StartChannel(kChannel1);
  ASSERT_TRUE(Shows(First(), {"CH1"}));
  Trigger(Frame(), "reference");
  auto& reference = Find<RefWaveSettingDlg>(Frame());
  ASSERT_TRUE(WaitFor([&] { return FindButton(reference, "Save As Reference File").isEnabled(); }));
  for (const char* button : {"Save As Reference File", "Load Reference File"}) {
    next_dialog();
    Click(FindButton(reference, button));
  }
  reference.close();
  Trigger(Frame(), "pass_fail");
  for (const char* button : {"Save", "Load"}) {
    next_dialog();
    Click(Find<CPassFailDlg>(First()), button);
  }
  Find<CPassFailDlg>(First()).close();
  StopDemo();
  next_dialog();
  Trigger(Frame(), "open");

  QWidget* views[] = {&First<CSbqFenxiView>(), &Open<CSbqLisaruView>("Lissajous View"),
                      &Open<CSbqCorrelationView>("Correlation View"), &First()};
  for (QWidget* view : views) {
    Frame().ActivateView(view);
    next_dialog();
    Trigger(Frame(), "save");
  }
  const QString wave_folder = PathText(DefaultAppDirectory() / "Oscilloscope");
  EXPECT_EQ(folders, QStringList(9, wave_folder));
}

TEST_F(AnalysisViews, AClickThatBringsAWindowToTheFrontLeavesItsPlotAlone) {
  auto& spectrum = First<CSbqFenxiView>();
  auto& wave = First();
  ASSERT_EQ(Frame().ActiveView(), &wave);
  const auto click = [](halvard::CSbqBasicView& view, Qt::MouseButton button) {
    QTest::mouseClick(&view.plot(), button, {}, view.plot().rect().center());
  };
  const double spectrum_span = spectrum.plot().GetTimeAxisRange().span();
  click(spectrum, Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return Frame().ActiveView() == &spectrum; }));
  EXPECT_EQ(spectrum.plot().GetTimeAxisRange().span(), spectrum_span);
  click(spectrum, Qt::LeftButton);
  EXPECT_EQ(spectrum.plot().GetTimeAxisRange().span(), spectrum_span / 2);

  const double wave_span = wave.plot().GetTimeAxisRange().span();
  click(wave, Qt::RightButton);
  EXPECT_TRUE(WaitFor([&] { return Frame().ActiveView() == &wave; }));
  EXPECT_EQ(wave.plot().GetTimeAxisRange().span(), wave_span);
  click(wave, Qt::RightButton);
  EXPECT_EQ(wave.plot().GetTimeAxisRange().span(), wave_span * 2);
}

}  // namespace
}  // namespace korvane::test
