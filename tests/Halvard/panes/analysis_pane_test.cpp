#include <fstream>

#include "Halvard/panes/analysis/analysis_set.h"
#include "panes/controls/toolbar_parts.h"
#include "panes/property_pane.h"
#include "tests/Halvard/panes/analysis_fixture.h"

namespace korvane::test {
namespace {

using namespace halvard;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class AnalysisPaneTest : public AnalysisFixture {
 protected:
  GridUser Grid() { return program_.AnalysisGrid(); }

  /// Null while the pane is empty.
  QWidget* ShownView() {
    auto* set = dynamic_cast<CAbsPropertyCtrl&>(program_.Pane("Wave Process")).CurrentSet();
    return set ? &dynamic_cast<CSbqFengxiAbstProperty&>(*set).GetView() : nullptr;
  }

  /// Activates another view and then this one again, which makes its rows anew.
  void LeaveAndReturn(QWidget& view) {
    Open(command::kLissajousView);
    program_.Frame().ActivateView(&view);
  }

  [[nodiscard]] static bool ShowsPoint(const CSbqBasicView& view, std::string_view name, std::size_t index,
                                       double value, double tolerance = 0.01) {
    return WaitFor([&] {
      const std::vector<double> values = Trace(view, name);
      return index < values.size() && std::abs(values[index] - value) < tolerance;
    });
  }

  [[nodiscard]] static bool ShowsLength(const CSbqBasicView& view, std::string_view name, std::size_t length) {
    return WaitFor([&] { return Store(view).HasTrack(name) && Store(view).GetTrackLength(name) == length; });
  }
};

/// FFT1 is on, with one frame's length: CH1 lies on bin 100, CH2 on bin 200.
class SpectrumSetTest : public AnalysisPaneTest {
 protected:
  SpectrumSetTest() {
    StartDemo();
    Grid().Choose("FFT1|FFT Length", "8192");
    Grid().ClickBox("FFT1|FFT1");
  }

  CSbqBasicView& view_ = Open(command::kSpectrumView);
};

TEST_F(AnalysisPaneTest, FollowsTheActiveViewAndEmptiesAfterTheLast) {
  CMainFrame& frame = program_.Frame();
  EXPECT_EQ(ShownView(), frame.ActiveView());
  EXPECT_THAT(Grid().Names(), ElementsAre("filter process"));
  QWidget& correlation = Open(command::kCorrelationView);
  EXPECT_THAT(Grid().Names(), ElementsAre("Correlation", "filter process"));
  Open(command::kSpectrumView);
  EXPECT_THAT(Grid().Names(), ElementsAre("X-Axis Log Coordinate", "FFT1", "FFT2", "filter process"));
  QWidget& lissajous = Open(command::kLissajousView);
  EXPECT_THAT(Grid().Names(), ElementsAre("Lissajous"));

  correlation.parentWidget()->close();
  EXPECT_EQ(ShownView(), &lissajous);
  Grid().Type("datas length", "12", Qt::Key_unknown);  // closes with the editor open
  while (QWidget* view = frame.ActiveView()) {
    EXPECT_EQ(ShownView(), view);
    view->parentWidget()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  EXPECT_EQ(ShownView(), nullptr);
}

TEST_F(AnalysisPaneTest, ButtonOpensTheKindOfViewChosenLast) {
  auto& button = Find<CClassViewMenuButton>(program_.Pane("Wave Process"));
  const auto active_kind = [this] { return static_cast<CSbqBasicView*>(ShownView())->GetPaneInfo().kind; };
  const std::size_t views = program_.Frame().Views().size();
  Click(button);
  EXPECT_EQ(active_kind(), ViewKind::kWave);
  Trigger(button, "Correlation View");
  Click(button);
  EXPECT_EQ(active_kind(), ViewKind::kCorrelation);
  EXPECT_TRUE(FindAction(button, "Correlation View").isChecked());
  EXPECT_EQ(program_.Frame().Views().size(), views + 3);
}

TEST_F(AnalysisPaneTest, FilterIsRememberedWhileOffAndConcernsOneTraceOfOneView) {
  const auto& other_view = Open(command::kWaveView);
  auto& view = Open(command::kWaveView);
  EXPECT_THAT(Grid().Options("CH1"), ElementsAre("no filter process"));
  WriteFilter(FilterFile("low.fdd"), BandType::kLowPass);
  RefreshFilters();
  EXPECT_THAT(Grid().Options("CH1"), ElementsAre("low.fdd", "no filter process"));

  hub_.views().SetMathOn(true);
  Grid().Choose("CH1", "low.fdd");
  StartDemo();
  EXPECT_TRUE(ShowsRms(view, "CH1", kCh1Rms));
  Grid().ClickBox("filter ctrl");
  EXPECT_TRUE(ShowsRms(view, "CH1", 0));
  EXPECT_TRUE(ShowsRms(view, "CH2", kCh2Rms));
  EXPECT_TRUE(ShowsRms(view, "Math", std::hypot(kCh1Rms, kCh2Rms)));
  EXPECT_TRUE(ShowsRms(other_view, "CH1", kCh1Rms));

  LeaveAndReturn(view);
  EXPECT_TRUE(Grid().IsTicked("filter ctrl"));
  EXPECT_EQ(Grid().Text("CH1"), "low.fdd");
  Grid().Choose("CH1", "no filter process");
  EXPECT_TRUE(ShowsRms(view, "CH1", kCh1Rms));
  for (const char* trace : {"CH2", "Math"}) {
    Grid().Choose(trace, "low.fdd");
    EXPECT_TRUE(ShowsRms(view, trace, 0)) << trace;
  }
}

TEST_F(AnalysisPaneTest, AFilterOrMathForALoadedFileIsShownWithoutAnotherFrame) {
  auto& view = Open(command::kWaveView);
  WriteFilter(FilterFile("low.fdd"), BandType::kLowPass);
  RefreshFilters();
  const std::filesystem::path file = elsewhere_ / "tones.csv";
  {
    std::ofstream out(file);
    out << "sample," << kRateHz << ",length," << kFrameLength << "\nTime(ns),Vol(V),Vol(V)\n";
    for (std::size_t i = 0; i < kFrameLength; ++i) {
      const double turns = 2 * std::numbers::pi * static_cast<double>(i) / kRateHz;
      out << i << ',' << std::sin(1000 * turns) << ',' << 2 * std::sin(2000 * turns) << '\n';
    }
  }
  dialogs_.ChooseFile(file);
  Trigger(program_.Frame(), "open");
  ASSERT_TRUE(ShowsRms(view, "CH1", kCh1Rms));

  Grid().Choose("CH1", "low.fdd");
  Grid().ClickBox("filter ctrl");
  EXPECT_TRUE(ShowsRms(view, "CH1", 0));
  hub_.views().SetMathOn(true);
  EXPECT_TRUE(ShowsRms(view, "Math", std::hypot(kCh1Rms, kCh2Rms)));
}

TEST_F(AnalysisPaneTest, FiltersOfOneNameAreToldApart) {
  WriteFilter(FilterFile("same.fdd"), BandType::kHighPass);
  WriteFilter(elsewhere_ / "same.fdd", BandType::kLowPass);
  hub_.filter_files().AddDirectory(elsewhere_.Path());
  RefreshFilters();
  const auto& view = Open(command::kWaveView);
  StartDemo();
  Grid().ClickBox("filter ctrl");
  Grid().Choose("CH1", "same.fdd", 1);
  EXPECT_TRUE(ShowsRms(view, "CH1", 0));
  Grid().Choose("CH1", "same.fdd");
  EXPECT_TRUE(ShowsRms(view, "CH1", kCh1Rms));
}

TEST_F(AnalysisPaneTest, FiltersInUseFollowTheirFiles) {
  WriteFilter(FilterFile("a.fdd"), BandType::kHighPass);
  RefreshFilters();
  StartDemo();
  std::vector<CSbqBasicView*> views;
  for (const CommandId kind : {command::kCorrelationView, command::kWaveView, command::kWaveView}) {
    views.push_back(&Open(kind));
    Grid().ClickBox("filter ctrl");
    Grid().Choose("filter select|CH1", "a.fdd");
  }
  const CSbqBasicView& inactive = *views[1];

  WriteFilter(FilterFile("a.fdd"), BandType::kLowPass);
  for (int i = 0; i < 5; ++i) RefreshFilters();
  EXPECT_TRUE(ShowsRms(inactive, "CH1", 0));
  EXPECT_EQ(Grid().Text("CH1"), "a.fdd");

  dialogs_.Answer(QMessageBox::Ok);
  FilePane("Filter").Run("a.fdd", "Delete");
  EXPECT_TRUE(ShowsRms(inactive, "CH1", kCh1Rms));
  EXPECT_EQ(Grid().Text("CH1"), "no filter process");
  for (const CSbqBasicView* view : views) EXPECT_EQ(view->GetPaneInfo().filters.chosen[WaveTrace::kCh1], nullptr);
}

TEST_F(AnalysisPaneTest, CorrelationRowsChooseSourcesLengthAndFilter) {
  WriteFilter(FilterFile("low.fdd"), BandType::kLowPass);
  RefreshFilters();
  auto& view = Open(command::kCorrelationView);
  StartDemo();
  const QString length = "Auto/Cross correlation length";
  EXPECT_EQ(Grid().Text(length), "8192");
  Grid().Choose(length, "4096");
  EXPECT_TRUE(ShowsLength(view, "Cor", 4096));

  constexpr std::size_t kNoLag = 2047;
  constexpr std::size_t kHalfPeriodOfCh1 = kNoLag + 41;
  EXPECT_TRUE(ShowsPoint(view, "Cor", kHalfPeriodOfCh1, -kCh1Rms * kCh1Rms, 0.1));
  Grid().Choose("Source B", "CH2");
  EXPECT_TRUE(ShowsPoint(view, "Cor", kNoLag, 0, 0.1));
  Grid().Choose("Source A", "CH2");
  EXPECT_TRUE(ShowsPoint(view, "Cor", kHalfPeriodOfCh1, kCh2Rms * kCh2Rms, 0.1));

  const std::vector<double> unfiltered = Trace(view, "Cor");
  Grid().ClickBox("filter ctrl");
  Grid().Choose("filter select|CH2", "low.fdd");
  EXPECT_TRUE(WaitFor([&] { return !Trace(view, "Cor").empty() && Trace(view, "Cor") != unfiltered; }));

  LeaveAndReturn(view);
  EXPECT_EQ(Grid().Text("Source A"), "CH2");
  EXPECT_EQ(Grid().Text(length), "4096");
}

TEST_F(AnalysisPaneTest, LissajousLengthLimitsThePoints) {
  const auto& view = Open(command::kLissajousView);
  StartDemo();
  EXPECT_EQ(Grid().Text("datas length"), "100000");
  for (const auto& [typed, drawn] : {std::pair{"1000", 1000}, {"0", 0}, {"200000", kFrameLength}}) {
    Grid().Type("datas length", typed);
    EXPECT_TRUE(ShowsLength(view, "Lisr", drawn)) << typed;
  }
  Grid().Type("datas length", "200001");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("Value must be between 0 and 200000"));
  EXPECT_EQ(view.GetPaneInfo().pair_limit, 200000U);
}

TEST_F(SpectrumSetTest, EachGroupSetsItsOwnSpectrum) {
  const QStringList lengths = Grid().Options("FFT2|FFT Length");
  EXPECT_EQ(lengths.size(), 18);
  EXPECT_EQ(lengths.front() + ' ' + lengths.back(), "8 1048576");
  Grid().Choose("FFT2|FFT Length", "4096");
  Grid().Choose("FFT2|data source", "CH2");
  EXPECT_TRUE(ShowsPoint(view_, "FFT1", 100, kCh1Rms));
  EXPECT_FALSE(Store(view_).HasTrack("FFT2"));

  Grid().ClickBox("FFT2|FFT2");
  EXPECT_TRUE(ShowsPoint(view_, "FFT2", 100, kCh2Rms));
  EXPECT_TRUE(ShowsLength(view_, "FFT2", 2048));
  EXPECT_TRUE(ShowsLength(view_, "FFT1", 4096));
  Grid().ClickBox("FFT1|FFT1");
  EXPECT_TRUE(WaitFor([&] { return !Store(view_).HasTrack("FFT1"); }));

  Grid().ClickBox("X-Axis Log Coordinate");
  EXPECT_TRUE(view_.plot().IsLogFrequencyAxis());
  LeaveAndReturn(view_);
  EXPECT_TRUE(Grid().IsTicked("X-Axis Log Coordinate"));
  EXPECT_TRUE(Grid().IsTicked("FFT2|FFT2"));
  EXPECT_FALSE(Grid().IsTicked("FFT1|FFT1"));
  EXPECT_EQ(Grid().Text("FFT2|data source"), "CH2");
}

TEST_F(SpectrumSetTest, WindowAndItsParameterShapeTheSpectrum) {
  EXPECT_EQ(Grid().Options("window style").size(), 18);
  EXPECT_FALSE(Grid().Shows("Window Parameters"));
  for (const auto& [window, parameter] :
       {std::pair{"kaiser", "2.50"}, {"gauss", "2.50"}, {"dolph_chebyshev", "30.00"}, {"tukey", "0.20"}}) {
    Grid().Choose("window style", window);
    EXPECT_TRUE(Grid().Shows("Window Parameters"));
    EXPECT_EQ(Grid().Text("Window Parameters"), parameter);
  }

  Grid().Type("Window Parameters", "1.5");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("the range of the window Parameter should [ 0.000000, 1.000000]"));
  EXPECT_EQ(Grid().Text("Window Parameters"), "1.50");
  EXPECT_EQ(view_.GetPaneInfo().fft[FftTrace::kFft1].window_parameter, 0.2);

  // A full taper puts half of the sine into each neighbouring bin, a rectangle nothing.
  Grid().Type("Window Parameters", "1");
  EXPECT_TRUE(ShowsPoint(view_, "FFT1", 101, kCh1Rms / 2));
  Grid().Choose("window style", "rectangle");
  EXPECT_FALSE(Grid().Shows("Window Parameters"));
  EXPECT_TRUE(ShowsPoint(view_, "FFT1", 101, 0));
  EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());

  // No viewer lies beside the tests.
  Grid().ClickButton("FFT2|window style|Window Feature View");
  EXPECT_THAT(dialogs_.TakeMessages().join(' ').toStdString(), StartsWith("Start Window Feature Failed!"));
}

TEST_F(SpectrumSetTest, ScaleOffersTheUnitsOfTheStyle) {
  EXPECT_THAT(Grid().Options("Scale"), ElementsAre("Vrms", "dBVrms", "dBmVrms", "dBmW"));
  Grid().Choose("Scale", "dBmVrms");
  EXPECT_TRUE(ShowsPoint(view_, "FFT1", 100, 56.99, 0.05));

  Grid().Choose("Style", "Phase");
  EXPECT_EQ(Grid().Text("Scale"), "Degrees");
  EXPECT_THAT(Grid().Options("Scale"), ElementsAre("Degrees", "Radians"));
  EXPECT_TRUE(ShowsPoint(view_, "FFT1", 100, -90, 1));
  Grid().Choose("Scale", "Radians");
  EXPECT_TRUE(ShowsPoint(view_, "FFT1", 100, -std::numbers::pi / 2));
  LeaveAndReturn(view_);
  EXPECT_EQ(Grid().Text("Style") + ' ' + Grid().Text("Scale"), "Phase Radians");

  Grid().Choose("Style", "Amplitude");
  EXPECT_EQ(Grid().Text("Scale"), "Vrms");
  EXPECT_TRUE(ShowsPoint(view_, "FFT1", 100, kCh1Rms));
}

TEST_F(SpectrumSetTest, HeldPeakOutlastsARefreshOfTheFiltersButNotReset) {
  WriteFilter(FilterFile("high.fdd"), BandType::kHighPass);
  RefreshFilters();
  Grid().ClickBox("filter ctrl");
  Grid().Choose("filter select|CH1", "high.fdd");
  Grid().Choose("Display", "Peak Hold");
  hub_.calculation().Flush();
  ASSERT_TRUE(ShowsPoint(view_, "FFT1", 100, kCh1Rms));
  SetSine(kChannel1, 1000, 3000);
  ASSERT_TRUE(ShowsPoint(view_, "FFT1", 300, kCh1Rms));

  RefreshFilters();
  Grid().ClickBox("FFT2|Display|Reset");
  SetSine(kChannel1, 1000, 4000);
  ASSERT_TRUE(ShowsPoint(view_, "FFT1", 400, kCh1Rms));
  EXPECT_NEAR(Trace(view_, "FFT1").at(100), kCh1Rms, 0.01);

  Grid().ClickBox("FFT1|Display|Reset");
  EXPECT_FALSE(Grid().IsTicked("FFT1|Display|Reset"));
  EXPECT_TRUE(ShowsPoint(view_, "FFT1", 100, 0));
}

}  // namespace
}  // namespace korvane::test
