#include <gmock/gmock.h>

#include <QTest>

#include "Recorder/panes/file_pane.h"
#include "panes/file_tree.h"
#include "tests/Recorder/program.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/qt/dialogs.h"
#include "wavefile/convert/file_load.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class RecorderWindow : public testing::Test {};

TEST_F(RecorderWindow, WithoutABoardShowsThePlaceholderWithBothChannelsAndCannotRecord) {
  RecorderProgram program;
  EXPECT_THAT(program.Tabs(), ElementsAre("Data Recorder"));
  EXPECT_THAT(Aliases(*program.View().ActivePlot()), ElementsAre("CH1", "CH2"));
  EXPECT_EQ(program.BoardStatus(), "Not Connected");
  EXPECT_EQ(program.Frame().PropertyPane().windowTitle(), "Property Set");
  EXPECT_EQ(program.Frame().FilePane().windowTitle(), "Data Record");
  program.Frame().UpdateActions();
  program.Frame().PropertyPane().UpdateButtons();
  EXPECT_FALSE(program.Frame().PropertyPane().RecordButton()->isEnabled());
}

TEST_F(RecorderWindow, ItsPlotsShowItsOwnPointersOverALabelColumnAndWhileItIsDragged) {
  RecorderProgram program;
  recorder::ProfessionalRecordMultPlot& plot = *program.View().ActivePlot();
  const QPoint label = plot.trace_axes().at(0)->column().labels.center();
  MoveMouse(plot, label, Qt::NoButton);
  EXPECT_TRUE(ShowsPointer(plot, ":/Recorder/pointers/open_hand.svg"));
  QTest::mousePress(&plot, Qt::LeftButton, {}, label);
  MoveMouse(plot, label + QPoint(0, 10));
  EXPECT_TRUE(ShowsPointer(plot, ":/Recorder/pointers/closed_hand.svg"));
  QTest::mouseRelease(&plot, Qt::LeftButton, {}, label + QPoint(0, 10));
}

/// One recording of an Ombe205X as it comes, by a program that has quit since.
std::filesystem::path RecordOnce() {
  RecorderProgram program;
  program.Plug("Ombe205X");
  DialogScript dialogs;
  program.PressRecord();
  EXPECT_TRUE(program.RecordingEnds());
  const auto files = Recordings(program.RecordFolder());
  return files.empty() ? std::filesystem::path() : files.front();
}

TEST_F(RecorderWindow, OpensAFileOnceIntoATabOfItsOwnAndKeepsTabsWhileRecording) {
  const std::filesystem::path first = RecordOnce();
  ASSERT_FALSE(first.empty());
  RecorderProgram program;
  const AxisRange first_window = program.View().ActivePlot()->GetTimeAxisRange();
  simulator::Board& board = program.Plug("Ombe205X");
  DialogScript dialogs;
  ASSERT_TRUE(program.View().LoadAnalyzeFile(first));
  EXPECT_THAT(program.Tabs(), ElementsAre(QString::fromStdString(first.filename().string())));
  EXPECT_TRUE(program.Centre().tracks().HasGroup(first.string()));
  EXPECT_FALSE(program.View().LoadAnalyzeFile(first));
  EXPECT_THAT(dialogs.TakeMessages(), ElementsAre("File had loaded!"));

  // A recording adds a second tab; tabs stay while it runs.
  board.SetStreamPace(simulator::StreamPace::kRealTime);
  program.Grid().Choose("Sample Length|Sample Length", "100M");
  program.PressRecord();
  ASSERT_TRUE(WaitFor([&] { return program.Tabs().size() == 2; }));
  program.Plots().Tabs().tabCloseRequested(0);
  EXPECT_THAT(program.Tabs(), SizeIs(2));
  program.PressRecord();
  ASSERT_TRUE(program.RecordingEnds());

  // Closing frees the tracks; closing the last brings the placeholder back.
  program.Plots().Activate(program.Plots().Plots().at(0));
  program.Plots().Tabs().tabCloseRequested(0);
  EXPECT_FALSE(program.Centre().tracks().HasGroup(first.string()));
  program.Plots().Tabs().tabCloseRequested(0);
  EXPECT_THAT(program.Tabs(), ElementsAre("Data Recorder"));
  EXPECT_TRUE(program.Centre().tracks().IsEmpty());
  EXPECT_EQ(program.View().ActivePlot()->GetTimeAxisRange(), first_window);
}

TEST_F(RecorderWindow, LoadsACsvIntoATabAndSaysSoWhenAFileHoldsNoSamples) {
  const std::filesystem::path recording = RecordOnce();
  ASSERT_FALSE(recording.empty());
  const std::filesystem::path folder = recording.parent_path();
  const std::filesystem::path csv = folder / "converted.csv";
  ASSERT_TRUE(AdvNFileLoad::ConvertFile({.source = recording, .target = csv}));
  const std::filesystem::path empty = folder / "empty.osc";
  {
    // A header without samples.
    std::ifstream whole(recording, std::ios::binary);
    std::vector<char> header(24 + 28 + 8);  // of one channel
    whole.read(header.data(), static_cast<std::streamsize>(header.size()));
    ASSERT_EQ(header[12], 1);
    std::memset(header.data() + header.size() - 4, 0, 4);
    std::ofstream(empty, std::ios::binary).write(header.data(), static_cast<std::streamsize>(header.size()));
  }

  RecorderProgram program;
  DialogScript dialogs;
  EXPECT_TRUE(program.View().LoadAnalyzeFile(csv));
  EXPECT_THAT(program.Tabs(), ElementsAre("converted.csv"));
  EXPECT_THAT(Aliases(*program.View().ActivePlot()), ElementsAre("CH1"));
  const std::optional<TrackRange> shown = program.Centre().tracks().GetGroupXRange(csv.string());
  ASSERT_TRUE(shown);
  EXPECT_NEAR(shown->end, 1'048'576 * 1e3, 1e4);  // 1M samples at 1 MHz
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());

  // A file that holds nothing opens no tab, and the user hears why.
  EXPECT_FALSE(program.View().LoadAnalyzeFile(empty));
  EXPECT_THAT(dialogs.TakeMessages().join("").toStdString(), HasSubstr("empty.osc"));
  EXPECT_THAT(program.Tabs(), SizeIs(1));
}

TEST_F(RecorderWindow, KeepsEachBoardsSettingsOverARestart) {
  auto bench = std::make_shared<simulator::Bench>();
  {
    RecorderProgram program(bench);
    program.Plug("Ombe205X");
    program.Grid().Choose("Channel Control|CH1|Probe", "X10");
    program.Grid().Choose("Sample Length|Sample Length", "4G");
    program.Grid().Choose("Sample|Sample/Hz", "62.500K");
  }
  RecorderProgram program(bench);
  ASSERT_TRUE(WaitFor([&] { return program.Frame().PropertyPane().CurrentSet() != nullptr; }));
  EXPECT_EQ(program.Grid().Text("Channel Control|CH1|Probe"), "X10");
  EXPECT_EQ(program.Grid().Text("Sample Length|Sample Length"), "4000M");
  EXPECT_EQ(program.Centre().source()->sample_length(), 4'194'304'000U);
  EXPECT_EQ(program.Centre().source()->GetRequestedRate(), 62'500U);
}

/// Two recordings of a second each, in two tabs, the second active.
struct TwoRecordings {
  TwoRecordings() {
    program.Plug("Ombe205X");
    for (int i = 0; i < 2; ++i) {
      DialogScript dialogs;
      program.PressRecord();
      EXPECT_TRUE(program.RecordingEnds());
    }
  }

  RecorderProgram program;
};

TEST_F(RecorderWindow, SavesTheSelectedStretchOfTheActiveTabButNeverOverAFileThatATabShows) {
  TwoRecordings two;
  RecorderProgram& program = two.program;
  recorder::ProfessionalRecordMultPlot& plot = *program.View().ActivePlot();
  const std::filesystem::path source = plot.name().toStdString();
  const auto size = std::filesystem::file_size(source);
  plot.SetTimeAxisRange({0, 1e9});  // the recording's second
  plot.SetAreaSelection(true);
  const QRect area = AreaOf(plot);
  Drag(plot, area.center() - QPoint(area.width() / 4, 0), area.center() + QPoint(area.width() / 4, 0));
  ASSERT_TRUE(plot.HasSelection());
  const AxisRange selection = plot.GetSelectionRange();

  DialogScript dialogs;
  dialogs.ChooseFile(Recordings(program.RecordFolder()).at(0), "osc");
  dialogs.Answer(QMessageBox::Yes);
  Trigger(program.Frame(), "Save Select Area");
  EXPECT_THAT(dialogs.TakeMessages().join("").toStdString(), HasSubstr("can`t overwrite"));
  EXPECT_EQ(std::filesystem::file_size(source), size);

  const std::filesystem::path part = program.RecordFolder() / "part.csv";
  dialogs.ChooseFile(part, "csv");
  Trigger(program.Frame(), "Save Select Area");
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
  ASSERT_TRUE(std::filesystem::exists(part));
  std::ifstream csv(part);
  std::string header, columns, first;
  std::getline(csv, header);
  std::getline(csv, columns);
  std::getline(csv, first);
  ASSERT_FALSE(first.empty());
  std::size_t rows = 1;
  for (std::string line; std::getline(csv, line);) rows += !line.empty();
  // Half the recording's second at 1 MHz: the stretch, not the file from its start.
  EXPECT_NEAR(static_cast<double>(rows), (selection.high - selection.low) * 1e-3, 2);
  EXPECT_NEAR(static_cast<double>(rows), 500'000, 20'000);
}

TEST_F(RecorderWindow, OverlaysAndSynchronisesTheOtherTabsOnlyWhileContrastIsOn) {
  TwoRecordings two;
  RecorderProgram& program = two.program;
  recorder::ProfessionalRecordMultPlot& active = *program.View().ActivePlot();
  recorder::ProfessionalRecordMultPlot& other =
      *program.View().FindPlot(program.Plots().NameOf(program.Plots().Plots().at(0)).toStdString());
  // The other trace shows its whole second where this one shows a few milliseconds.
  for (int i = 0; i < 6; ++i) active.ZoomTimeAxisInAt(AreaOf(active).left());
  const QImage alone = active.RenderPicture();

  program.Frame().UpdateActions();
  EXPECT_FALSE(FindAction(program.Frame(), "Synchronized Timeline").isEnabled());
  EXPECT_TRUE(FindAction(program.Frame(), "Auto Layers").isEnabled());
  Trigger(program.Frame(), "Wave Contrast");
  EXPECT_NE(active.RenderPicture(), alone);

  const AxisRange before = other.GetTimeAxisRange();
  active.ZoomTimeAxisInAt(AreaOf(active).center().x());
  EXPECT_EQ(other.GetTimeAxisRange(), before);
  Trigger(program.Frame(), "Synchronized Timeline");
  active.ZoomTimeAxisInAt(AreaOf(active).center().x());
  EXPECT_LT(other.GetTimeAxisRange().span(), before.span());

  // Contrast off takes Auto Layers with it, and leaves the timeline's link as it is, though it cannot be changed.
  Trigger(program.Frame(), "Auto Layers");
  Trigger(program.Frame(), "Wave Contrast");
  EXPECT_EQ(active.RenderPicture(), active.RenderPicture());
  program.Frame().UpdateActions();
  EXPECT_FALSE(FindAction(program.Frame(), "Auto Layers").isChecked());
  EXPECT_TRUE(FindAction(program.Frame(), "Synchronized Timeline").isChecked());
  EXPECT_FALSE(FindAction(program.Frame(), "Synchronized Timeline").isEnabled());
}

TEST_F(RecorderWindow, TakesTheFirstRecorderBoardAndMovesToAnotherWhenItIsUnplugged) {
  RecorderProgram program;
  simulator::Board& first = program.Plug("Ombe205X");
  simulator::Board& second = program.Bench().Plug("Kelv3");
  BoardSelector& selector = program.Frame().PropertyPane().Selector();
  ASSERT_TRUE(WaitFor([&] { return program.App().Devices().GetReadyDeviceNames().size() == 2; }));
  EXPECT_EQ(selector.Current().toStdString(), first.DisplayName());

  // A ticked Kelv channel keeps the board in use.
  first.Unplug();
  ASSERT_TRUE(WaitFor([&] { return selector.Current().toStdString() == second.DisplayName(); }));
  ASSERT_TRUE(WaitFor([&] { return program.Frame().PropertyPane().CurrentSet() != nullptr; }));
  EXPECT_EQ(program.Centre().source()->GetDevDisplayName(), second.DisplayName());
  program.Grid().ClickBox("Channel Control|CH1|CH1");
  auto* set = static_cast<recorder::CJlyUsbProperty*>(program.Frame().PropertyPane().CurrentSet());
  DialogScript dialogs;
  EXPECT_FALSE(set->CanClose());
  EXPECT_THAT(dialogs.TakeMessages(), ElementsAre("Turn off the USB Recorder, than try again!"));

  second.Unplug();
  ASSERT_TRUE(WaitFor([&] { return program.Centre().source() == nullptr; }));
  EXPECT_EQ(selector.currentText(), "USB Device(not connected)");
  program.Frame().PropertyPane().UpdateButtons();
  EXPECT_FALSE(program.Frame().PropertyPane().RecordButton()->isEnabled());
}

TEST_F(RecorderWindow, ListsDroppedFilesAndOpensOnlyThoseOfAnOpenableType) {
  std::filesystem::path recording;
  {
    RecorderProgram program;
    program.Plug("Ombe205X");
    DialogScript dialogs;
    program.PressRecord();
    ASSERT_TRUE(program.RecordingEnds());
    // Out of the listed folders, where a drop lists it apart.
    recording = program.RecordFolder().parent_path() / "dropped.osc";
    std::filesystem::copy_file(Recordings(program.RecordFolder()).at(0), recording);
  }
  const std::filesystem::path wav = recording.parent_path() / "sound.wav";
  std::ofstream(wav) << "RIFF";
  RecorderProgram program;
  DialogScript dialogs;
  program.Frame().FilePane().ListAndLoadFiles({wav, recording});
  EXPECT_THAT(program.Tabs(), ElementsAre(QString::fromStdString(recording.filename().string())));
  EXPECT_THAT(program.Frame().FilePane().Tree().findItems("sound.wav", Qt::MatchRecursive), SizeIs(1));
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
  program.Frame().FilePane().ListAndLoadFiles({recording});
  EXPECT_THAT(dialogs.TakeMessages(), ElementsAre("File had loaded!"));
  EXPECT_THAT(program.Tabs(), SizeIs(1));
}

TEST_F(RecorderWindow, BringsForwardTheTabWhoseTraceIsNearestToAClickWithAutoLayers) {
  TwoRecordings two;
  RecorderProgram& program = two.program;
  std::vector<recorder::ProfessionalRecordMultPlot*> plots;
  for (QWidget* widget : program.Plots().Plots())
    plots.push_back(static_cast<recorder::ProfessionalRecordMultPlot*>(widget));
  ASSERT_THAT(plots, SizeIs(2));
  for (recorder::ProfessionalRecordMultPlot* plot : plots) {
    program.Plots().Activate(plot);
    plot->SetTimeAxisRange({0, 1e9});
    plot->resize(program.View().size());
    (void)plot->RenderPicture();  // the envelope that hit tests look at
  }
  recorder::ProfessionalRecordMultPlot& front = *plots[1];
  ASSERT_EQ(program.View().ActivePlot(), &front);
  const QRect area = AreaOf(front);
  // The sine of CH1 crosses its zero line: both traces lie there, and the first tab wins the tie.
  const QPoint on_trace(area.center().x(), front.ValueToPixelByName(front.GetTraceNameByAlias("CH1"), 0));

  QTest::mouseClick(&front, Qt::LeftButton, {}, on_trace);
  EXPECT_EQ(program.View().ActivePlot(), &front) << "without Auto Layers the click is the plot's own";
  // Also without Wave Contrast.
  Trigger(program.Frame(), "Auto Layers");
  QTest::mouseClick(&front, Qt::LeftButton, {}, on_trace);
  EXPECT_EQ(program.View().ActivePlot(), plots[0]);
}

}  // namespace
}  // namespace korvane::test
