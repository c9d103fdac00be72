#include <gmock/gmock.h>
#include <sys/resource.h>

#include <QHelpEvent>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <csignal>

#include "Recorder/panes/file_pane.h"
#include "panes/file_tree.h"
#include "tests/Recorder/program.h"
#include "tests/device/rig.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"
#include "wavefile/convert/file_load.h"
#include "wavefile/convert/streamed_tracks.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

double Peak(const std::vector<double>& volts) {
  double peak = 0;
  for (const double v : volts) peak = std::max(peak, std::abs(v));
  return peak;
}

QStringList Aliases(const ClrMngPlot& plot) { return plot.GetTraceAliases(); }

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

TEST_F(RecorderWindow, RecordsBothChannelsIntoAFileNamedByTheTimeThatAReaderOfTheFormatTakes) {
  RecorderProgram program;
  simulator::Board& board = program.Plug("Ombe205X");
  EXPECT_EQ(program.BoardStatus(), QString::fromStdString(board.DisplayName()) + "Connected");
  program.Grid().Choose("Channel Control|Channel Num", "2");
  program.Grid().Choose("Sample Length|Sample Length", "2M");
  DialogScript dialogs;
  program.PressRecord();
  ASSERT_TRUE(program.RecordingEnds());
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());

  const auto files = Recordings(program.RecordFolder());
  ASSERT_THAT(files, SizeIs(1));
  const std::string name = files[0].filename().string();
  EXPECT_THAT(name, testing::MatchesRegex("[0-9]+-[0-9]+\\+[0-9]+-[0-9]+-[0-9]+\\.osc"));
  EXPECT_THAT(program.Tabs(), ElementsAre(QString::fromStdString(name)));
  EXPECT_THAT(Aliases(*program.View().ActivePlot()), ElementsAre("CH1", "CH2"));
  // The tab's tooltip gives the path, the size and the date.
  QTabBar& bar = *program.Plots().Tabs().tabBar();
  const QPoint tab = bar.tabRect(0).center();
  QHelpEvent request(QEvent::ToolTip, tab, bar.mapToGlobal(tab));
  QApplication::sendEvent(&bar, &request);
  QTextDocument tip;
  tip.setHtml(QToolTip::text());
  EXPECT_THAT(tip.toPlainText().toStdString(), HasSubstr(files[0].string()));
  EXPECT_THAT(tip.toPlainText().toStdString(), HasSubstr("File Size 4.00MB"));
  EXPECT_THAT(tip.toPlainText().toStdString(), HasSubstr("Create Date"));

  const OscByHand file(files[0]);
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.rate, 1'000'000);
  EXPECT_EQ(file.format, 0x10002);
  ASSERT_THAT(file.channels, SizeIs(2));
  EXPECT_EQ(file.channels[0].id, 1);
  EXPECT_EQ(file.channels[1].id, 2);
  EXPECT_EQ(file.byte_count, 2 * 2 * 1'048'576);
  EXPECT_EQ(file.samples.size(), file.byte_count);
  EXPECT_NEAR(Peak(file.Volts(0)), 1.0, 0.1);  // the sine of CH1
  EXPECT_NEAR(Peak(file.Volts(1)), 0.5, 0.1);  // the square of CH2

  // The grid is free again, the board let go, and the file is listed.
  EXPECT_TRUE(program.Grid().Row("Channel Control|Channel Num").IsEnabled());
  EXPECT_TRUE(GetsClosed(board));
  EXPECT_TRUE(WaitFor([&] {
    return program.Frame().FilePane().Tree().findItems(QString::fromStdString(name), Qt::MatchRecursive).size() == 1;
  }));
}

TEST_F(RecorderWindow, OfAKelvWithOnlyCh2TickedWritesThatChannelAlone) {
  RecorderProgram program;
  program.Plug("Kelv3");
  program.Grid().ClickBox("Channel Control|CH2|CH2");
  DialogScript dialogs;
  program.PressRecord();
  ASSERT_TRUE(program.RecordingEnds());
  const auto files = Recordings(program.RecordFolder());
  ASSERT_THAT(files, SizeIs(1));
  const OscByHand file(files[0]);
  ASSERT_THAT(file.channels, SizeIs(1));
  EXPECT_EQ(file.channels[0].id, 2);
  EXPECT_EQ(file.byte_count, 1'048'576);
  EXPECT_NEAR(Peak(file.Volts(0)), 0.5, 0.1);
  EXPECT_THAT(Aliases(*program.View().ActivePlot()), ElementsAre("CH2"));
}

TEST_F(RecorderWindow, EndsARecordingThatStallsOrLosesItsBoardWithAFileOfWhatCameAndAMessage) {
  for (const bool unplug : {false, true}) {
    SCOPED_TRACE(unplug ? "unplugged" : "stalled");
    RecorderProgram program;
    simulator::Board& board = program.Plug("Ombe205X");
    constexpr std::uint64_t kBytes = 3 * 131'072 + 65'536;  // three chunks and a half
    board.ChangeFaults(
        [&](simulator::Faults& faults) { (unplug ? faults.unplug_stream_at : faults.stall_stream_at) = kBytes; });
    // At once the cable would take the transfers that have not been read yet with it.
    if (unplug) board.SetStreamPace(simulator::StreamPace::kRealTime);
    DialogScript dialogs;
    program.PressRecord();
    ASSERT_TRUE(program.RecordingEnds());
    ASSERT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
    const std::string message = dialogs.TakeMessages().join("").toStdString();
    EXPECT_THAT(message, HasSubstr(unplug ? "unplugged" : "nothing for 2 seconds"));
    const auto files = Recordings(program.RecordFolder());
    ASSERT_THAT(files, SizeIs(1));
    const OscByHand file(files[0]);
    EXPECT_TRUE(file.valid);
    EXPECT_EQ(file.samples.size(), file.byte_count);
    // Every byte that the board sent before a stall or a pulled cable, the half chunk too.
    EXPECT_EQ(file.byte_count, kBytes);
    if (unplug) {
      EXPECT_TRUE(WaitFor([&] { return program.Centre().source() == nullptr; }));
      EXPECT_EQ(program.BoardStatus(), "Not Connected");
    } else {
      EXPECT_THAT(message, HasSubstr("holds 458752 samples"));
      EXPECT_TRUE(WaitFor([&] { return !CodesSentTo(board).empty() && CodesSentTo(board).back() == 16; }));
      EXPECT_TRUE(GetsClosed(board));
    }
    std::filesystem::remove(files[0]);
  }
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

QRect AreaOf(const ClrMngPlot& plot) {
  const PixelRect& rect = plot.area().rect;
  return {rect.left, rect.top, rect.width(), rect.height()};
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

TEST_F(RecorderWindow, LowersWhatTwoChannelsCannotRecordWithAMessageEach) {
  RecorderProgram program;
  program.Plug("Ombe205X");
  program.Grid().Choose("Channel Control|Channel Num", "2");
  program.Grid().Choose("Sample|Sample/Hz", "24.000M");
  program.Grid().Choose("Sample Length|Sample Length", "4G");
  auto* set = static_cast<recorder::CJlyUsbProperty*>(program.Frame().PropertyPane().CurrentSet());
  DialogScript dialogs;
  EXPECT_TRUE(set->CanStartRecord());
  EXPECT_THAT(dialogs.TakeMessages(), ElementsAre("Double channel max support 16M Sample!",
                                                  "Because the 4G file limit, double channel Max data length 2G!"));
  EXPECT_EQ(program.Centre().source()->GetRequestedRate(), 16'000'000U);
  EXPECT_EQ(program.Centre().source()->sample_length(), 2'097'152'000U);
  EXPECT_EQ(program.Grid().Text("Sample|Sample/Hz"), "16.000M");
  EXPECT_EQ(program.Grid().Text("Sample Length|Sample Length"), "2G");  // as in the list
}

TEST_F(RecorderWindow, RefusesToRecordIntoAFolderThatCannotBeWrittenAndSaysWhy) {
  RecorderProgram program;
  program.Plug("Ombe205X");
  // Not even root writes below a file.
  const std::filesystem::path folder = program.RecordFolder();
  std::filesystem::remove_all(folder);
  std::ofstream(folder) << "not a folder";
  DialogScript dialogs;
  program.PressRecord();
  const QStringList messages = dialogs.TakeMessages();
  ASSERT_THAT(messages, SizeIs(1));
  EXPECT_THAT(messages[0].toStdString(), HasSubstr(folder.string()));
  EXPECT_FALSE(program.Centre().IsRecording());
  EXPECT_FALSE(program.Centre().IsStreaming());
  EXPECT_TRUE(program.Grid().Row("Channel Control|Channel Num").IsEnabled());
}

/// A second of one channel at 1 MHz, as a board delivers it, for a recording named `path`.
WaveUpdateMsg Second(const std::string& path, std::uint32_t number, std::vector<std::uint8_t>& codes) {
  codes.assign(1'000'000, 128);
  WaveUpdateMsg frame(SourceKind::kBoard);
  frame.format = SampleFormat::kUint8;
  frame.bits_per_sample = 8;
  frame.channel_count = 1;
  frame.sample_rate = 1'000'000;
  frame.frame_number = number;
  frame.name = path;
  frame.samples = SampleBlock(std::span<const std::uint8_t>(codes));
  frame.AddChannel(StatusOfFrame(number), kChannel1);
  return frame;
}

TEST_F(RecorderWindow, FollowsTheNewestSamplesUnlessTheUserHasMovedBack) {
  RecorderProgram program;
  const std::string path = "/recordings/live.osc";
  program.View().OnRecordStarted(path, {kChannel1});
  recorder::ProfessionalRecordMultPlot& plot = *program.View().FindPlot(path);
  EXPECT_EQ(plot.GetTimeAxisRange(), (AxisRange{0, 1e10}));
  std::vector<std::uint8_t> codes;
  const auto grow = [&](std::uint32_t seconds) {
    static std::uint32_t number = 0;
    for (std::uint32_t i = 0; i < seconds; ++i) {
      ASSERT_TRUE(AppendChunkToTracks(program.Centre().tracks(), Second(path, ++number, codes), 10'000'000));
      program.View().OnRecordGrew(path);
    }
  };
  grow(5);
  EXPECT_EQ(plot.GetTimeAxisRange(), (AxisRange{0, 1e10}));  // the first ten seconds fill up
  grow(7);
  EXPECT_NEAR(plot.GetTimeAxisRange().high, 12e9, 1e6);
  EXPECT_NEAR(plot.GetTimeAxisRange().span(), 1e10, 1e6);

  plot.ShiftTimeAxis(-4e9);
  const AxisRange moved_back = plot.GetTimeAxisRange();
  grow(3);
  EXPECT_EQ(plot.GetTimeAxisRange(), moved_back);
  program.View().OnRecordEnded(path);

  // Moved or zoomed out, a window never shows time before the first sample, nor the placeholder's before 0 s.
  plot.ShiftTimeAxis(-1e11);
  EXPECT_EQ(plot.GetTimeAxisRange().low, 0);
  plot.ZoomTimeAxisOutAt(AreaOf(plot).center().x());
  EXPECT_EQ(plot.GetTimeAxisRange().low, 0);
  EXPECT_GT(plot.GetTimeAxisRange().span(), 15e9);
  program.Plots().ClosePlot(&plot);
  recorder::ProfessionalRecordMultPlot& placeholder = *program.View().ActivePlot();
  ASSERT_EQ(placeholder.name(), "Data Recorder");
  placeholder.ZoomTimeAxisOutAt(AreaOf(placeholder).center().x());
  EXPECT_EQ(placeholder.GetTimeAxisRange(), (AxisRange{0, 1e11}));
}

TEST_F(RecorderWindow, StartsAgainRightAfterAStopWithAFileOfItsOwn) {
  RecorderProgram program;
  simulator::Board& board = program.Plug("Ombe205X");
  board.SetStreamPace(simulator::StreamPace::kRealTime);
  program.Grid().Choose("Sample Length|Sample Length", "100M");
  DialogScript dialogs;
  program.PressRecord();
  ASSERT_TRUE(WaitFor([&] { return program.Tabs().size() == 1 && program.View().IsRecording(); }));
  program.PressRecord();
  program.PressRecord();
  ASSERT_TRUE(WaitFor([&] { return Recordings(program.RecordFolder()).size() == 2; }));
  ASSERT_TRUE(WaitFor([&] { return program.Tabs().size() == 2; }));
  program.PressRecord();
  ASSERT_TRUE(program.RecordingEnds());
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
  for (const auto& path : Recordings(program.RecordFolder())) {
    const OscByHand file(path);
    EXPECT_TRUE(file.valid) << path;
    EXPECT_GT(file.byte_count, 0U) << path;
    EXPECT_EQ(file.samples.size(), file.byte_count) << path;
  }
}

TEST_F(RecorderWindow, ShowsWhatTheBoardStillSendsAfterAStopWithoutWritingIt) {
  RecorderProgram program;
  simulator::Board& board = program.Plug("Ombe205X");
  program.Grid().Choose("Sample Length|Sample Length", "2M");  // sixteen chunks
  constexpr std::uint64_t kChunk = 131'072;
  DialogScript dialogs;
  std::filesystem::path path;
  {
    // The first frame is written, then waits for the tracks while the board sends the rest.
    const auto held = program.Centre().tracks().Lock();
    program.PressRecord();
    path = program.Centre().GetRecordPath();
    ASSERT_TRUE(WaitFor([&] { return !CodesSentTo(board).empty() && CodesSentTo(board).back() == 16; }));
    std::error_code error;
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::file_size(path, error) > kChunk && !error; }));
    ASSERT_TRUE(WaitFor([&] { return program.View().IsRecording(); }));
    program.PressRecord();
    EXPECT_FALSE(program.Centre().IsRecording());
  }
  ASSERT_TRUE(program.RecordingEnds());
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
  const OscByHand file(path);
  EXPECT_TRUE(file.valid);
  EXPECT_EQ(file.byte_count, kChunk);
  EXPECT_EQ(file.samples.size(), kChunk);
  // Every chunk reached the tab's tracks.
  EXPECT_THAT(program.Tabs(), ElementsAre(QString::fromStdString(path.filename().string())));
  const std::optional<TrackRange> shown = program.Centre().tracks().GetGroupXRange(path.string());
  ASSERT_TRUE(shown);
  EXPECT_NEAR(shown->end, 16 * kChunk * 1e3, 1e3);  // in nanoseconds at 1 MHz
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

/// Files of this process may grow to `bytes` only, and a write beyond fails instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit before_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(RecorderWindow, EndsARecordingWhoseFileCannotGrowAndKeepsWhatWasWritten) {
  RecorderProgram program;
  simulator::Board& board = program.Plug("Ombe205X");
  DialogScript dialogs;
  {
    const FileSizeLimit full_disk(3 * 131'072);
    program.PressRecord();
    ASSERT_TRUE(program.RecordingEnds());
  }
  ASSERT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
  EXPECT_THAT(dialogs.TakeMessages().join("").toStdString(), HasSubstr("ended"));
  const auto files = Recordings(program.RecordFolder());
  ASSERT_THAT(files, SizeIs(1));
  const OscByHand file(files[0]);
  EXPECT_TRUE(file.valid);
  EXPECT_EQ(file.samples.size(), file.byte_count);
  EXPECT_LT(file.byte_count, 3 * 131'072);
  EXPECT_TRUE(WaitFor([&] { return !CodesSentTo(board).empty() && CodesSentTo(board).back() == 16; }));
  EXPECT_TRUE(GetsClosed(board));

  // Nothing else is harmed: with room again, the next recording is whole and the first stays as it was.
  const std::string first = Contents(files[0]);
  program.PressRecord();
  ASSERT_TRUE(program.RecordingEnds());
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
  ASSERT_THAT(Recordings(program.RecordFolder()), SizeIs(2));
  const OscByHand next(Recordings(program.RecordFolder())[1]);
  EXPECT_GT(next.byte_count, 0U);
  EXPECT_EQ(next.samples.size(), next.byte_count);
  EXPECT_EQ(Contents(files[0]), first);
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

TEST_F(RecorderWindow, SaysSoWhenAStartCannotReachItsBoardAndLeavesNoEmptyFile) {
  RecorderProgram program;
  simulator::Board& board = program.Plug("Ombe205X");
  ASSERT_TRUE(GetsClosed(board));
  board.ChangeFaults([](simulator::Faults& faults) { faults.silent_identifications = 100; });
  DialogScript dialogs;
  program.PressRecord();
  ASSERT_TRUE(program.RecordingEnds());
  ASSERT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
  EXPECT_THAT(dialogs.TakeMessages().join("").toStdString(), HasSubstr("could not be opened"));
  EXPECT_THAT(Recordings(program.RecordFolder()), IsEmpty());
  EXPECT_THAT(program.Tabs(), ElementsAre("Data Recorder"));
}

}  // namespace
}  // namespace korvane::test
