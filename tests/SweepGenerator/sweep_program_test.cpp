#include <gmock/gmock.h>

#include <QCheckBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenuBar>
#include <QToolBar>
#include <atomic>
#include <fstream>
#include <numbers>

#include <fmt/format.h>

#include "device/board/device_manager.h"
#include "panes/controls/level_control.h"
#include "shell/presence.h"
#include "shell/suite_programs.h"
#include "tests/SweepGenerator/program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"

namespace korvane::sweep {
namespace {

using namespace test;
using simulator::Filter;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kDeviceFailed =
    "Open the device failed, please check whether the other software using the device!";

/// Each channel's span, so that the generator's 1 V fills well over a quarter of its range.
void NarrowRanges(SweepProgram& program) {
  for (const char* channel : {"ch1", "ch2"}) {
    program.Enter(QString(channel) + "_min", -1500);
    program.Enter(QString(channel) + "_max", 1500);
  }
}

const XyPoint& PointAt(const std::vector<XyPoint>& pairs, double hz) {
  const auto found = std::ranges::find(pairs, hz, &XyPoint::x);
  if (found == pairs.end()) throw std::runtime_error("no point at " + std::to_string(hz));
  return *found;
}

TEST(SweepProgram, StartsEmptyWithItsTracesAxisTagAndPaneOnTheLeft) {
  SweepProgram program;
  EXPECT_TRUE(program.Frame().windowTitle().startsWith("Frequency Characteristic"));
  EXPECT_THAT(program.View().plot().GetTraceAliases(), ElementsAre("Gain", "Phase"));
  EXPECT_EQ(program.View().plot().GetTimeAxisRange(), (AxisRange{1, 1e6}));
  EXPECT_EQ(program.View().plot().PointTagText(), " 0Hz/0.000 ");
  EXPECT_EQ(program.Frame().dockWidgetArea(&program.Pane()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(program.Pane().windowTitle(), "Property Set");
  EXPECT_EQ(program.Selector().currentText(), "USB Device(not connected)");
  EXPECT_FALSE(program.Pane().SweepButton().isEnabled());
  EXPECT_EQ(program.BoardStatus(), "Not Connected");
}

TEST(SweepProgram, AnyNumberStartAndEachClosesWhenTheLauncherAsks) {
  std::vector<std::unique_ptr<SweepProgram>> programs;
  programs.push_back(std::make_unique<SweepProgram>());
  programs.push_back(std::make_unique<SweepProgram>());
  EXPECT_TRUE(programs[1]->Frame().isVisible()) << "a second start opens a second window";
  const QString window_class = SuiteWindowClass("Sweep");
  EXPECT_EQ(window_class, "CKorvaneSweepGeneratorFrame");
  while (!programs.empty()) {
    ASSERT_TRUE(Presence::RequestClose(window_class));
    const auto closed = [&] {
      return std::ranges::find_if(programs, [](const auto& program) { return !program->Frame().isVisible(); });
    };
    ASSERT_TRUE(WaitFor([&] { return closed() != programs.end(); }));
    programs.erase(closed());  // as its process ends
  }
  EXPECT_FALSE(Presence::IsRunning(window_class));
}

TEST(SweepProgram, MeasuresAnRcLowPassPointByPointThenUnlocksForTheNextSweep) {
  SweepProgram program;
  simulator::Board& board = program.Plug("Ombe210B");
  // The status hears of the board by a notice, after the pane has it.
  EXPECT_TRUE(WaitFor([&] { return program.BoardStatus() == "Ombe210B(11)Connected"; }))
      << program.BoardStatus().toStdString();
  board.SetResponse({.filter = Filter::kLowPass, .corner_hz = 1000});
  NarrowRanges(program);
  program.SetFrequencies(100, 5000, 100);

  program.PressSweep();
  program.Frame().UpdateActions();
  EXPECT_TRUE(program.SweepChecked());
  EXPECT_FALSE(program.IsUnlocked());
  EXPECT_FALSE(FindAction(program.Frame(), "save").isEnabled());
  ASSERT_TRUE(WaitFor([&] { return !program.Hub().IsRunning() && program.IsUnlocked() && !program.SweepChecked(); },
                      std::chrono::seconds(120)));
  program.Frame().UpdateActions();
  EXPECT_TRUE(FindAction(program.Frame(), "save").isEnabled());
  EXPECT_TRUE(WaitFor([&] { return !board.Generator().running && !board.IsOpen(); }));

  const std::vector<XyPoint> gain = program.Pairs("Gain");
  const std::vector<XyPoint> phase = program.Pairs("Phase");
  ASSERT_EQ(gain.size(), 49U) << "100 to 4900 Hz";
  ASSERT_EQ(phase.size(), gain.size());
  EXPECT_EQ(gain.front().x, 100);
  EXPECT_NEAR(PointAt(gain, 1000).y, std::numbers::sqrt2 / 2, 0.005 * std::numbers::sqrt2 / 2);
  EXPECT_NEAR(PointAt(phase, 1000).y, -45, 0.5);
  EXPECT_EQ(program.View().plot().GetTimeAxisRange(), (AxisRange{100, 5000}));
  EXPECT_EQ(program.View().plot().PointTagText(), QString(" 4.900KHz/%1 ").arg(gain.back().y, 0, 'f', 3));

  // The second sweep replaces both tracks, and sets the axis although the old phase spanned part of it; a hidden
  // phase is still measured.
  Click(Find<QCheckBox>(program.Pane(), "Phase"));
  EXPECT_THAT(program.View().plot().GetTraceAliases(), ElementsAre("Gain"));
  program.SetFrequencies(3000, 20'000, 1000);
  ASSERT_TRUE(program.Sweep());
  EXPECT_EQ(program.Pairs("Gain").size(), 17U);
  EXPECT_EQ(program.Pairs("Phase").size(), 17U);
  EXPECT_EQ(program.Pairs("Phase").front().x, 3000);
  EXPECT_EQ(program.View().plot().GetTimeAxisRange(), (AxisRange{3000, 20'000}));
}

TEST(SweepProgram, ClippingSaysWhichChannelEndsTheSweepAndDropsOnlyTheGain) {
  SweepProgram program;
  simulator::Board& board = program.Plug("Ombe210B");
  NarrowRanges(program);
  program.SetFrequencies(1000, 20'000, 1000);
  ASSERT_TRUE(program.Sweep());
  board.SetResponse({.filter = Filter::kAttenuator, .gain = 4});
  DialogScript dialogs;
  ASSERT_TRUE(program.Sweep());
  ASSERT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
  EXPECT_THAT(dialogs.TakeMessages(),
              ElementsAre("The collected voltage of ch2 over range. Please turn down the DDS signal amplitude."));
  EXPECT_FALSE(program.Store().HasTrack("Gain"));
  EXPECT_TRUE(program.Store().HasTrack("Phase"));
  EXPECT_TRUE(WaitFor([&] { return !board.Generator().running && !board.IsOpen(); }));
}

// After three lost blocks in a row the board's source ends the run: without a word the curves of the sweep before would
// stand there as if they were this one's.
TEST(SweepProgram, ABoardThatSendsNoSamplesSaysSoAndTheNextSweepRuns) {
  SweepProgram program(std::make_shared<simulator::Bench>(), kSoonLostBlocks);
  simulator::Board& board = program.Plug("Ombe210B");
  NarrowRanges(program);
  program.SetFrequencies(1000, 5000, 1000);
  DialogScript dialogs;
  ASSERT_TRUE(program.Sweep());
  EXPECT_EQ(program.Pairs("Gain").size(), 4U);

  board.ChangeFaults([](simulator::Faults& faults) { faults.lost_sample_blocks = 3; });
  ASSERT_TRUE(program.Sweep());
  ASSERT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
  EXPECT_THAT(dialogs.TakeMessages(),
              ElementsAre("The board sent no samples for too long, and the sweep ended before its last point."));
  EXPECT_TRUE(WaitFor([&] { return !board.Generator().running && !board.IsOpen(); }));

  ASSERT_TRUE(program.Sweep());
  EXPECT_EQ(program.Pairs("Gain").size(), 4U);
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty()) << "the last point ends a sweep without a word";
}

TEST(SweepProgram, ARefusedStartSaysSoAndLeavesTheParametersOpen) {
  SweepProgram program;
  simulator::Board& board = program.Plug("Ombe2062B");
  DialogScript dialogs;
  program.SetFrequencies(5000, 5000, 10);
  program.PressSweep();
  board.SetHeld(true);
  program.SetFrequencies(1000, 5000, 10);
  program.PressSweep();
  EXPECT_THAT(dialogs.TakeMessages(), ElementsAre(kDeviceFailed, kDeviceFailed));
  EXPECT_TRUE(program.IsUnlocked());
  EXPECT_FALSE(program.SweepChecked());
  EXPECT_FALSE(program.Hub().IsRunning());
}

TEST(SweepProgram, OffersOnlySweepBoardsAndFollowsThemComingAndGoing) {
  SweepProgram program;
  // The status tells of the last notice, so the other board's must come before the next board is plugged.
  std::atomic<bool> other_ready = false;
  const Subscription notices =
      program.App().Devices().AddNotice(kAllDeviceEvents, [&](DeviceEvent event, const std::string& name) {
        if (event == DeviceEvent::kReady && name.starts_with("Ombe2062(")) other_ready = true;
      });
  simulator::Board& other = program.Bench().Plug("Ombe2062");
  EXPECT_TRUE(WaitFor([&] { return other_ready && program.BoardStatus() == "Not Connected" && !other.IsOpen(); }));
  simulator::Board& first = program.Plug("Ombe205X");
  EXPECT_EQ(program.Hub().engine().highest_hz(), 100'000U);
  EXPECT_EQ(program.Hub().engine().largest_step_hz(), 1000U);
  simulator::Board& second = program.Bench().Plug("Ombe220B");
  ASSERT_TRUE(WaitFor([&] { return program.BoardStatus() == "Ombe220B(13)Connected"; }));
  EXPECT_EQ(program.Hub().CurrentBoard(), first.DisplayName()) << "a second board waits";
  program.Selector().showPopup();
  QStringList entries;
  for (int i = 0; i < program.Selector().count(); ++i) entries << program.Selector().itemText(i);
  program.Selector().hidePopup();
  EXPECT_THAT(entries, ElementsAre("Ombe205X(12)", "Ombe220B(13)"));

  // Unplugged in the middle of a sweep.
  program.SetFrequencies(1, 100'000, 1);
  program.PressSweep();
  ASSERT_TRUE(WaitFor([&] { return program.Store().GetTrackLength("Gain") >= 2; }));
  first.Unplug();
  ASSERT_TRUE(WaitFor([&] { return program.Hub().CurrentBoard() == second.DisplayName(); }));
  EXPECT_EQ(program.Hub().engine().highest_hz(), 20'000'000U);
  EXPECT_FALSE(program.Hub().IsRunning());
  EXPECT_TRUE(program.IsUnlocked());
  EXPECT_FALSE(program.SweepChecked());

  second.Unplug();
  ASSERT_TRUE(WaitFor([&] { return program.Hub().CurrentBoard().empty(); }));
  EXPECT_EQ(program.Pane().CurrentSet(), nullptr);
  EXPECT_FALSE(program.Pane().SweepButton().isEnabled());
  EXPECT_EQ(program.Selector().currentIndex(), -1) << "a board is there, though none that sweeps";
}

TEST(SweepProgram, EachBoardKeepsItsValuesHeldToWhatItCanDo) {
  auto bench = std::make_shared<simulator::Bench>();
  {
    SweepProgram program(bench);
    program.Plug("Ombe210B");
    program.SetFrequencies(200, 30'000, 100);
    Choose(Find<QComboBox>(program.Pane(), "ch2_probe"), "X10");
    program.Enter("ch2_max", 30'000);
    Choose(Find<QComboBox>(program.Pane(), "ch1_coupling"), "AC");

    // A board never seen takes on the settings but the ranges; leaving the first saves it.
    program.Bench().Plug("Ombe205B");
    ASSERT_TRUE(WaitFor([&] { return program.BoardStatus() == "Ombe205B(12)Connected"; }));
    Choose(program.Selector(), "Ombe205B(12)");
    ASSERT_EQ(program.Hub().CurrentBoard(), "Ombe205B(12)");
    const SweepUsbWaveTamr::Settings inherited = program.Hub().engine().settings();
    EXPECT_EQ(inherited.start_hz, 200U);
    EXPECT_EQ(inherited.stop_hz, 30'000U);
    EXPECT_EQ(inherited.step_hz, 100U);
    EXPECT_EQ(inherited.probe[1], 10);
    EXPECT_EQ(inherited.upper_mv[1], program.Hub().board_upper_mv());
    Settings& settings = program.App().GetSettings();
    EXPECT_EQ(settings.GetInt("Ombe210B(11)_Sweep_StartFreq", 0), 200);

    // Values from elsewhere are held to the board: no step of 0, no stop beyond its generator.
    Choose(program.Selector(), "Ombe210B(11)");
    settings.SetInt("Ombe205B(12)_Sweep_StepFreq", 0);
    settings.SetInt("Ombe205B(12)_Sweep_StopFreq", 5'000'000);
    settings.SetInt("Ombe205B(12)_Sweep_Probe_Ch1", 7);
    settings.SetInt("Ombe205B(12)_Sweep_SampleRangeMin_Ch1", -900'000);
    Choose(program.Selector(), "Ombe205B(12)");
  }
  SweepProgram program(bench);
  ASSERT_TRUE(WaitFor([&] {
    return program.App().Devices().GetReadyDeviceNames().size() == 2 && !program.Hub().CurrentBoard().empty();
  }));
  if (program.Hub().CurrentBoard() != "Ombe210B(11)") Choose(program.Selector(), "Ombe210B(11)");
  SweepUsbWaveTamr::Settings kept = program.Hub().engine().settings();
  EXPECT_EQ(kept.start_hz, 200U);
  EXPECT_EQ(kept.upper_mv[1], 30'000);
  EXPECT_EQ(kept.probe[1], 10);
  EXPECT_TRUE(kept.ac_coupled[0]);
  EXPECT_EQ(Find<QComboBox>(program.Pane(), "ch2_probe").currentText(), "X10");
  EXPECT_EQ(Find<CComboxOwnDrawEdit>(program.Pane(), "ch2_max").GetValue(), 30'000);

  Choose(program.Selector(), "Ombe205B(12)");
  const SweepUsbWaveTamr::Settings held = program.Hub().engine().settings();
  EXPECT_EQ(held.step_hz, 1U);
  EXPECT_EQ(held.stop_hz, 100'000U);
  EXPECT_EQ(held.probe[0], 1);
  EXPECT_EQ(held.lower_mv[0], program.Hub().board_lower_mv());
}

TEST(SweepProgram, ABoundThatPassesTheOtherIsRefusedAndAProbeWidensTheRange) {
  SweepProgram program;
  program.Plug("Ombe210B");
  DialogScript dialogs;
  const std::int32_t lower = program.Hub().board_lower_mv();
  const std::int32_t upper = program.Hub().board_upper_mv();
  program.Enter("ch1_max", 0);
  program.Enter("ch1_min", 0);
  EXPECT_EQ(program.Hub().engine().settings().lower_mv[0], lower);
  EXPECT_EQ(Find<CComboxOwnDrawEdit>(program.Pane(), "ch1_min").GetValue(), lower);
  program.Enter("ch1_max", 2000);
  program.Enter("ch1_min", 0);
  program.Enter("ch1_max", 0);
  EXPECT_THAT(dialogs.TakeMessages(), ElementsAre("min should samll than max", "max should large than min"));
  EXPECT_EQ(program.Hub().engine().settings().upper_mv[0], 2000);
  EXPECT_EQ(Find<CComboxOwnDrawEdit>(program.Pane(), "ch1_max").GetValue(), 2000);

  Choose(Find<QComboBox>(program.Pane(), "ch1_probe"), "X100");
  program.Enter("ch1_max", 100.0 * upper);
  EXPECT_EQ(program.Hub().engine().settings().upper_mv[0], 100 * upper);
  Choose(Find<QComboBox>(program.Pane(), "ch1_probe"), "X1");
  EXPECT_EQ(program.Hub().engine().settings().upper_mv[0], upper) << "lowering the probe holds the bound";
  EXPECT_EQ(Find<CComboxOwnDrawEdit>(program.Pane(), "ch1_max").GetValue(), upper);
}

TEST(SweepProgram, TheOutputStageOfTheOneModelThatHasItWorksAlsoDuringASweep) {
  SweepProgram program;
  simulator::Board& board = program.Plug("Ombe205X");
  auto& amplitude = Find<LevelControl>(program.Pane(), "Amplitude");
  auto& bias = Find<LevelControl>(program.Pane(), "Bias");
  EXPECT_TRUE(amplitude.isEnabled());
  EXPECT_EQ(amplitude.Code(), 1597);
  program.SetFrequencies(1, 100'000, 1);
  program.PressSweep();
  ASSERT_TRUE(WaitFor([&] { return program.Store().GetTrackLength("Gain") >= 1; }));
  board.ClearLogs();
  amplitude.SetLevel({1000, 32, 3162});
  emit amplitude.Changed(1000);
  emit bias.Changed(2000);
  EXPECT_EQ(program.Hub().engine().generator()->GetZoom(), 1000);
  EXPECT_EQ(program.Hub().engine().generator()->GetBias(), 2000);
  EXPECT_TRUE(WaitFor([&] {
    const std::vector<simulator::Command> commands = board.Commands();
    const auto sent = [&](int code) {
      return std::ranges::any_of(commands, [&](const simulator::Command& command) { return command.code == code; });
    };
    return sent(71) && sent(72);
  })) << "both reach the board at once";
  program.PressSweep();
  ASSERT_TRUE(WaitFor([&] { return program.IsUnlocked(); }));

  program.Bench().Plug("Ombe210B");
  ASSERT_TRUE(WaitFor([&] { return program.BoardStatus() == "Ombe210B(12)Connected"; }));
  board.Unplug();
  ASSERT_TRUE(WaitFor([&] { return program.Hub().CurrentBoard() == "Ombe210B(12)"; }));
  EXPECT_FALSE(Find<LevelControl>(program.Pane(), "Amplitude").isEnabled());
  EXPECT_FALSE(Find<LevelControl>(program.Pane(), "Bias").isEnabled());
}

TEST(SweepProgram, TheDisplayChoicesActAtOnceAndAreKept) {
  auto bench = std::make_shared<simulator::Bench>();
  {
    SweepProgram program(bench);
    program.Plug("Ombe210B");
    Click(Find<QCheckBox>(program.Pane(), "X-Axis Log Coordinate"));
    Click(Find<QCheckBox>(program.Pane(), "Y-Axis Log Coordinate"));
    Click(Find<QCheckBox>(program.Pane(), "Phase"));
    EXPECT_TRUE(program.View().plot().IsLogFrequencyAxis());
    EXPECT_EQ(program.View().plot().GetTraceUnit("Gain"), PlotUnitType::kDecibel);
    EXPECT_THAT(program.View().plot().GetTraceAliases(), ElementsAre("Gain"));
  }
  SweepProgram program(bench);
  EXPECT_TRUE(program.View().plot().IsLogFrequencyAxis());
  EXPECT_EQ(program.View().plot().GetTraceUnit("Gain"), PlotUnitType::kDecibel);
  EXPECT_THAT(program.View().plot().GetTraceAliases(), ElementsAre("Gain"));
  ASSERT_TRUE(WaitFor([&] { return !program.Hub().CurrentBoard().empty(); }));
  EXPECT_TRUE(Find<QCheckBox>(program.Pane(), "Y-Axis Log Coordinate").isChecked());
  EXPECT_FALSE(Find<QCheckBox>(program.Pane(), "Phase").isChecked());
}

TEST(SweepProgram, SavesTheCurvesAsATableOrThePlotAsAPicture) {
  TempFolder folder;
  SweepProgram program;
  simulator::Board& board = program.Plug("Ombe210B");
  board.SetResponse({.filter = Filter::kAttenuator, .gain = 0.5});
  {
    DialogScript dialogs;
    dialogs.Then([](QDialog& dialog) {
      const auto& files = static_cast<QFileDialog&>(dialog);
      EXPECT_FALSE(files.nameFilters().join(' ').contains("csv")) << "nothing to save as a table yet";
    });
    Trigger(program.Frame(), "save");
  }
  NarrowRanges(program);
  program.SetFrequencies(1000, 4000, 1000);
  ASSERT_TRUE(program.Sweep());

  DialogScript dialogs;
  dialogs.ChooseFile(folder / "curves", "csv");
  Trigger(program.Frame(), "save");
  const std::string table = Contents(folder / "curves.csv");
  const std::vector<XyPoint> gain = program.Pairs("Gain");
  const std::vector<XyPoint> phase = program.Pairs("Phase");
  ASSERT_EQ(gain.size(), 3U);
  std::string expected;
  for (std::size_t i = 0; i < gain.size(); ++i) {
    expected += fmt::format("{}{:.6f},{:.6f},{:.6f},{:.6f}\r\n", i == 0 ? "0000" : "", gain[i].x, gain[i].y, phase[i].x,
                            phase[i].y);
  }
  EXPECT_EQ(table, expected);
  EXPECT_NEAR(gain[1].y, 0.5, 0.0025);

  // A table that cannot be written is reported, and so is a picture.
  const std::filesystem::path locked = folder / "locked";
  std::ofstream(locked) << "a file, where a folder would have to be";
  dialogs.ChooseFile(locked / "curves.csv", "csv");
  Trigger(program.Frame(), "save");
  dialogs.ChooseFile(locked / "plot.png", "png");
  Trigger(program.Frame(), "save");
  const QStringList failures = dialogs.TakeMessages();
  ASSERT_EQ(failures.size(), 2);
  EXPECT_TRUE(failures[0].contains("curves.csv")) << failures[0].toStdString();
  EXPECT_TRUE(failures[1].contains("plot.png")) << failures[1].toStdString();

  dialogs.ChooseFile(folder / "plot.png", "png");
  Trigger(program.Frame(), "save");
  EXPECT_FALSE(QImage(QString::fromStdString((folder / "plot.png").string())).isNull());
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
}

TEST(SweepProgram, TheCursorDialogOffersNoTrackAndReadsNoTraceValues) {
  SweepProgram program;
  DialogScript dialogs;
  dialogs.Then([](QDialog& dialog) {
    auto& type = Find<QComboBox>(dialog);
    QStringList kinds;
    for (int i = 0; i < type.count(); ++i) kinds << type.itemText(i);
    EXPECT_THAT(kinds, ElementsAre("Disabled", "X/Time", "Y/Voltage"));
  });
  Trigger(program.Frame(), "cursor");
  program.View().plot().ShowTimeCursors(true);
  for (const ReadoutLine& line : program.View().plot().GetCursorReadout()) {
    EXPECT_FALSE(line.text.contains("(")) << line.text.toStdString();
  }
}

TEST(SweepProgram, TheMenusDrawStyleToolbarsAndAboutWork) {
  SweepProgram program;
  QStringList menus;
  for (const QAction* menu : program.Frame().menuBar()->actions()) menus << menu->text();
  EXPECT_THAT(menus, ElementsAre("&File", "&View", "&Display", "&Tools", "&Skin", "&Help"));
  Trigger(program.Frame(), "dots");
  EXPECT_EQ(program.View().plot().GetDrawStyle(), kDrawSamplePoints);
  Trigger(program.Frame(), "vectors");
  EXPECT_EQ(program.View().plot().GetDrawStyle(), kDrawVectors);

  auto& tracking = Find<QToolBar>(program.Frame(), "Tracking/Selection bar");
  Trigger(program.Frame(), "tracking_bar");
  EXPECT_TRUE(tracking.isHidden());
  Trigger(program.Frame(), "sweep_pane");
  EXPECT_TRUE(program.Pane().isHidden());
  Trigger(program.Frame(), "sweep_pane");
  EXPECT_FALSE(program.Pane().isHidden());

  DialogScript dialogs;
  dialogs.Then([](QDialog& about) { EXPECT_EQ(about.windowTitle(), "About Sweep"); });
  Trigger(program.Frame(), "about");
}

TEST(SweepProgram, TheWiringDiagramIsOpenedFromTheGuidesFolderOrItsAbsenceReported) {
  SweepProgram program;
  DialogScript dialogs;
  Find<QAction>(program.Pane(), "wiring_diagram").trigger();
  const QStringList messages = dialogs.TakeMessages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Open file failed ")) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].endsWith("/User Guide/Sweep wiring diagram.bmp")) << messages[0].toStdString();
}

TEST(SweepProgram, QuittingInTheMiddleOfASweepStopsTheBoard) {
  auto bench = std::make_shared<simulator::Bench>();
  simulator::Board* board = nullptr;
  {
    SweepProgram program(bench);
    board = &program.Plug("Ombe2062B");
    program.SetFrequencies(1, 5'000'000, 1);
    program.PressSweep();
    ASSERT_TRUE(WaitFor([&] { return program.Store().GetTrackLength("Gain") >= 2; }));
  }
  EXPECT_TRUE(WaitFor([&] { return !board->Generator().running && !board->IsOpen(); }));
}

}  // namespace
}  // namespace korvane::sweep
