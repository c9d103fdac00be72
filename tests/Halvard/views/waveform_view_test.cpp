#include <QImageReader>
#include <QMimeData>

#include "boardui/board_selector.h"
#include "dsp/filter/filter_loader.h"
#include "panes/qt_text.h"
#include "tests/Halvard/views/views_fixture.h"
#include "tests/dsp/filter/example_filters.h"

namespace korvane::test {
namespace {

using halvard::CSbqBoxingView;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class WaveformView : public HalvardViews {
 protected:
  ProfessionalDsoPlot& Plot() { return dynamic_cast<ProfessionalDsoPlot&>(First().plot()); }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const QString& text : dialogs_.TakeMessages()) texts.push_back(text.toStdString());
    return texts;
  }
};

TEST_F(WaveformView, FitsTheDemoSignalAndKeepsItsAxesOverARestart) {
  EXPECT_THAT(*Plot().GetAxisRange("CH1"), Spans(-100.0, 100.0));
  Hub().demo_source().StartChannel(kChannel1);
  ASSERT_TRUE(Shows(First(), {"CH1"}));
  EXPECT_THAT(*Plot().GetAxisRange("CH1"), Spans(-0.5, 0.5));
  EXPECT_THAT(Plot().GetTimeAxisRange(), Spans(-5e6, 5e6));
  EXPECT_EQ(Plot().GetStatusText(), "Run");
  EXPECT_THAT(Plot().trace_axes()[0]->trace().readouts.cells().join('|').toStdString(),
              testing::ContainsRegex("F= (999\\.[0-9]{3} Hz|1\\.000 KHz)"));

  StopDemo();
  EXPECT_EQ(Plot().GetStatusText(), "Stop");
  Hub().views().SetProbeCh1(10);
  Restart();
  EXPECT_THAT(Plot().GetTimeAxisRange(), Spans(-5e6, 5e6));
  Hub().views().SetProbeCh1(10);
  EXPECT_THAT(*Plot().GetAxisRange("CH1"), Spans(-5.0, 5.0));
}

TEST_F(WaveformView, MathProbesAndFiltersReachTheRightWindows) {
  Hub().views().SetMathOperation(SbqSourceKind::kProduct);
  Hub().views().SetMathOperandA(kChannel2);
  Hub().views().SetMathOn(true);
  Hub().views().SetProbeMath(100);
  auto& second = Open<CSbqBoxingView>("Wave View");
  StartDemo();
  for (const CSbqBoxingView* view : {&First(), &second}) {
    EXPECT_TRUE(PeakReaches(*view, "Math", 1));
    EXPECT_THAT(*view->plot().GetAxisRange("Math"), Spans(-1000.0, 1000.0));
  }
  Hub().views().SetMathOperation(SbqSourceKind::kSum);
  EXPECT_TRUE(PeakReaches(second, "Math", 2));

  second.SetChannelFilter(WaveTrace::kCh2, *LoadFilter(folder_.Write("half.fdd", WindowFirFile({0.25, 0.25}))));
  second.SetFilterProcess(true);
  EXPECT_TRUE(PeakReaches(second, "CH2", 0.5));
  EXPECT_TRUE(PeakReaches(First(), "CH2", 1));

  Hub().views().SetMathOn(false);
  EXPECT_EQ(second.plot().GetTraceAliases(), QStringList({"CH1", "CH2"}));
  EXPECT_TRUE(Shows(second, {"CH1", "CH2"}));
}

TEST_F(WaveformView, TheReferenceIsSharedByWindowsThatComeAndGo) {
  CSbqViewsMng& views = Hub().views();
  Hub().demo_source().StartChannel(kChannel1);
  ASSERT_TRUE(Shows(First(), {"CH1"}));
  Open<CSbqBoxingView>("Wave View");
  Frame().ActivateView(&First());
  dialogs_.ChooseFile(folder_ / "good");
  views.ExportReference();
  StopDemo();
  EXPECT_FALSE(views.AnyWaveViewHasTracks());

  views.SetRefFileName(folder_.Write("bad.ref", "RIFF"));
  views.ShowReference();
  EXPECT_THAT(Messages(), ElementsAre(HasSubstr("bad.ref")));
  EXPECT_FALSE(views.IsReferenceShown());

  views.SetRefFileName(folder_ / "good.ref");
  views.ShowReference();
  const TrackRange loaded = views.GetRefTrackXRange().value();
  EXPECT_NEAR(loaded.end - loaded.start, 1e7, 1);
  views.ShiftRefRight(6);
  views.ShiftRefLeft(0);
  Close(First());
  auto& latest = Open<CSbqBoxingView>("Wave View");
  EXPECT_NEAR(Peak(latest, "Ref"), 0.3, 1e-3);
  for (const CSbqBoxingView* view : {&First(), &latest}) {
    EXPECT_EQ(Store(*view).GetTrackXRange("Ref")->start, loaded.start + 990);
  }
  views.HideReference();
  EXPECT_TRUE(Shows(latest, {}));
}

TEST_F(WaveformView, OpensFilesOnlyWhileNoSourceIsOn) {
  const auto file = RecordFile();
  Hub().views().SetMathOn(true);
  OpenFile(file);
  EXPECT_TRUE(Shows(First(), {"CH1", "CH2", "Math"}));
  OpenFile(folder_.Write("broken.osc", "junk"));
  EXPECT_THAT(Messages(), ElementsAre(HasSubstr("broken.osc")));

  const std::string advice = " of \"Oscilloscope\", than try again!\r\n\"Properties Set\"->\"CH1,CH2\"  Click Close";
  StartDemo();
  EXPECT_FALSE(Command("open").isEnabled());
  EXPECT_FALSE(Hub().OpenWaveFileForAnalysis(file, &Frame()));
  EXPECT_THAT(Messages(), ElementsAre("Turn off emulation model" + advice));
  StopDemo();
  StartBoard();
  Hub().TogglePause();
  OpenFile(file);
  EXPECT_THAT(Messages(), ElementsAre("Turn off the USB device" + advice));
}

TEST_F(WaveformView, PassesDroppedFilesOn) {
  const auto file = folder_.Write("a.txt", "");
  std::vector<std::filesystem::path> dropped;
  const Subscription pane = Hub().notices().files_dropped.Subscribe([&](const auto& files) { dropped = files; });
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(PathText(file))});
  QDragEnterEvent enter({9, 9}, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
  QDropEvent drop({9, 9}, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(&First(), &enter);
  QApplication::sendEvent(&First(), &drop);
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "a move would delete the file where it came from";
  EXPECT_TRUE(WaitFor([&] { return dropped == std::vector{file}; }));
}

TEST_F(WaveformView, SelectsZoomsAndSavesAnAreaOfAStoppedTrace) {
  const auto file = RecordFile();
  StartDemo();
  EXPECT_FALSE(Command("Area Selection").isEnabled());
  StopDemo();
  OpenFile(file);
  Plot().SetTimeAxisRange({1e6, 3e6});
  EXPECT_FALSE(Command("Area Zomm In").isEnabled());
  EXPECT_FALSE(Command("Save Select Area").isEnabled());

  Trigger(Frame(), "Area Selection");
  EXPECT_TRUE(Command("Area Selection").isChecked());
  const int width = Plot().area().rect.width();
  Drag(Plot(), InArea(Plot(), width / 10, 20), InArea(Plot(), width * 6 / 10, 20));
  int notices = 0;
  const Subscription pane = Hub().notices().files_written.Subscribe([&] { ++notices; });
  dialogs_.ChooseFile(folder_ / "area");
  Trigger(Frame(), "Save Select Area");
  EXPECT_NEAR(std::ranges::count(Contents(folder_ / "area.csv"), '\n'), 1000, 10);
  EXPECT_EQ(notices, 1);

  Trigger(Frame(), "Area Zomm In");
  EXPECT_NEAR(Plot().GetTimeAxisRange().low, 1.2e6, 1e4);
  EXPECT_NEAR(Plot().GetTimeAxisRange().high, 2.2e6, 1e4);
}

TEST_F(WaveformView, ShowsItsOwnPointerOverThePositionBarsWindowAndThePlainOneWhileItIsDragged) {
  OpenFile(RecordFile());
  Plot().SetTimeAxisRange({1e6, 3e6});
  const std::optional<WavePosBar> bar = Plot().GetPosBar();
  ASSERT_TRUE(bar);
  const QPoint window((bar->window.left + bar->window.right) / 2, (bar->window.top + bar->window.bottom) / 2);
  MoveMouse(Plot(), window, Qt::NoButton);
  EXPECT_TRUE(ShowsPointer(Plot(), ":/Halvard/pointers/open_hand.svg"));
  QTest::mousePress(&Plot(), Qt::LeftButton, {}, window);
  MoveMouse(Plot(), window + QPoint(20, 0));
  EXPECT_EQ(Plot().cursor().shape(), Qt::ArrowCursor);
  QTest::mouseRelease(&Plot(), Qt::LeftButton, {}, window + QPoint(20, 0));
  EXPECT_GT(Plot().GetTimeAxisRange().low, 1e6) << "the window followed";
  EXPECT_TRUE(ShowsPointer(Plot(), ":/Halvard/pointers/open_hand.svg")) << "and is under the pointer again";
  MoveMouse(Plot(), InArea(Plot(), 5, 5), Qt::NoButton);
  EXPECT_EQ(Plot().cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WaveformView, DisplayCommandsActOnThePlot) {
  Trigger(Frame(), "Dots");
  EXPECT_EQ(Plot().GetDrawStyle(), kDrawSamplePoints);
  EXPECT_FALSE(Command("Vectors").isChecked());

  const int height = Plot().area().rect.height();
  MeasureDisplay all;
  all.waves[WaveTrace::kCh1].shown.fill(true);
  Hub().views().SetDisplay(all);
  EXPECT_LT(Plot().area().rect.height(), height);
  Trigger(Frame(), "Measure Display");
  EXPECT_FALSE(Command("Measure Display").isChecked());
  EXPECT_GT(Plot().area().rect.height(), height);
}

TEST_F(WaveformView, SavingPausesARunningBoardForTheDialog) {
  StartBoard();
  dialogs_.Then([&](QDialog&) { EXPECT_FALSE(Hub().IsLive()); });
  Trigger(Frame(), "save");
  EXPECT_TRUE(Hub().IsLive());

  dialogs_.ChooseFile(folder_ / "screen", "png");
  Trigger(Frame(), "save");
  EXPECT_EQ(QImageReader(PathText(folder_ / "screen.png")).size(), Plot().size());
  dialogs_.ChooseFile(folder_ / "missing/screen.png");
  Trigger(Frame(), "save");
  EXPECT_THAT(Messages(), ElementsAre(HasSubstr("screen.png")));

  Hub().TogglePause();
  dialogs_.Then([](QDialog&) {});
  Trigger(Frame(), "save");
  EXPECT_FALSE(Hub().IsLive());
}

TEST_F(WaveformView, SavesItsTracesAsATable) {
  StartDemo();
  ASSERT_TRUE(Shows(First(), {"CH1", "CH2"}));
  dialogs_.ChooseFile(folder_ / "traces.CSV");
  Trigger(Frame(), "save");
  StopDemo();
  OpenFile(folder_ / "traces.CSV");
  EXPECT_NEAR(Peak(First(), "CH1"), 0.3, 1e-3);
  EXPECT_NEAR(Peak(First(), "CH2"), 1, 1e-3);
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(WaveformView, TheBoardFollowsZoomAndTriggerLevelOfTheActiveWindow) {
  simulator::Board& board = StartBoard();
  const simulator::OscilloscopeState before = board.Oscilloscope();
  Plot().SetTimeAxisRange({-5e7, 5e7});
  Plot().FitAxisToRange("CH1", {-10, 10});
  EXPECT_TRUE(WaitFor([&] {
    const simulator::OscilloscopeState now = board.Oscilloscope();
    return now.rate_hz < before.rate_hz && now.channels[0].volts_per_code > before.channels[0].volts_per_code;
  }));

  std::atomic<int> notices = 0;
  const Subscription pane = Hub().notices().source_settings_changed.Subscribe([&] { ++notices; });
  const QPoint pointer = Plot().GetLevelPointer()->Corners().boundingRect().center();
  Drag(Plot(), pointer, pointer - QPoint(0, Plot().area().rect.height() / 10));
  EXPECT_TRUE(WaitFor([&] { return board.Oscilloscope().trigger.level_mv == 2000 && notices > 0; }));

  Hub().device_source()->SetTriggerLevel(0.25);
  EXPECT_TRUE(WaitFor([&] { return Plot().GetTriggerLevel() == 0.25; }));

  // A level is held within 16-bit millivolts, as the pane's row shows it.
  Plot().FitAxisToRange("CH1", {-100, 100});
  const QPoint level = Plot().GetLevelPointer()->Corners().boundingRect().center();
  Drag(Plot(), level, level - QPoint(0, Plot().area().rect.height() * 4 / 10));
  EXPECT_TRUE(WaitFor([&] { return board.Oscilloscope().trigger.level_mv == 32767; }));
  EXPECT_EQ(Plot().GetTriggerLevel(), 32.767);
}

// The trigger's level, channel, style and mode at the right of the row above the position bar.
TEST_F(WaveformView, TheTriggerShownIsThatOfTheBoardChosenBeforeItsFirstFrame) {
  const auto trigger_tags = [&] {
    const PixelRect& area = Plot().area().rect;
    return Plot().RenderPicture().copy(area.left + area.width() / 2, 0, area.width() / 2,
                                       Plot().plot_layout().pos_bar.top - 3);
  };
  const QString before = ToQString(StartBoard().DisplayName());
  const QImage first = trigger_tags();
  Hub().panel().SetTriggerMode(TriggerMode::kNormal);
  Hub().panel().SetTriggerSource(TriggerSource::kCh2);
  Hub().panel().SetTriggerStyle(TriggerStyle::kFallEdge);
  ASSERT_TRUE(WaitFor([&] { return trigger_tags() != first; })) << "the frames bring the new trigger";
  Hub().device_source()->CloseChannel1();
  Settle();
  const QImage changed = trigger_tags();

  // Neither board runs a channel now, so no frame comes.
  auto& selector = Find<BoardSelector>(program_->Pane("Properties Set"));
  const QString next = ToQString(program_->Bench().Plug("Ombe210B").DisplayName());
  ASSERT_TRUE(WaitFor([&] {
    selector.showPopup();
    selector.hidePopup();
    return selector.findText(next) >= 0;
  }));
  Choose(selector, next);
  ASSERT_EQ(ToQString(Hub().device_source()->GetDevDisplayName()), next);
  EXPECT_TRUE(WaitFor([&] { return trigger_tags() == first; }));
  Choose(selector, before);
  EXPECT_TRUE(WaitFor([&] { return trigger_tags() == changed; }));
}

TEST_F(WaveformView, TheBoardKeepsRateAndGainForASpectrumWithOrWithoutAWaveWindow) {
  simulator::Board& board = StartBoard();
  const auto settled = [&] {
    std::atomic<int> frames = 0;
    const Subscription counter =
        Hub().calculation().AddFilterConsumer({SourceKey::Device(kChannel1)}, [&](auto, const auto&) { ++frames; });
    EXPECT_TRUE(WaitFor([&] { return frames > 3; }));
    const simulator::OscilloscopeState now = board.Oscilloscope();
    return std::pair(now.rate_hz, now.channels[0].volts_per_code);
  };
  const auto before = settled();
  Trigger(Frame(), "spectrum_view");
  EXPECT_EQ(settled(), before);
  Close(First());
  EXPECT_EQ(settled(), before);
}

TEST_F(WaveformView, AFailedTestPausesTheBoardOnThatVeryFrame) {
  simulator::Board& board = StartBoard();
  SbqPassFailInfo& test = First().pass_fail();
  test.SetSettings({.output = PassFailOutput::kFail, .stop_when_output = true, .tolerances = {0.5, 0.2}});
  test.ShowMask(true);
  ASSERT_TRUE(Plot().CreateMask());
  test.Start();
  ASSERT_TRUE(WaitFor([&] { return test.GetCounts().pass >= 3; }));

  std::atomic<int> frames_after_stop = -1;
  const Subscription counter =
      Hub().calculation().AddFilterConsumer({}, [&](ResultCode, const BoxingFilterInfo& result) {
        frames_after_stop += !test.IsTesting() && result.record().has_samples();
      });
  board.SetInput(1, {.frequency_hz = 1000, .amplitude_volts = 1.5});
  ASSERT_TRUE(WaitFor([&] { return !Hub().IsLive(); }));
  Settle();
  EXPECT_EQ(test.GetCounts().fail, 1);
  EXPECT_EQ(frames_after_stop, 0);
  EXPECT_NEAR(Peak(First(), "CH1"), 1.5, 0.1);
}

}  // namespace
}  // namespace korvane::test
