#include <gmock/gmock.h>
#include <sys/resource.h>

#include <QHelpEvent>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>
#include <csignal>

#include "Recorder/panes/file_pane.h"
#include "panes/file_tree.h"
#include "tests/Recorder/program.h"
#include "tests/device/rig.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"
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

class Recording : public testing::Test {};

TEST_F(Recording, RecordsBothChannelsIntoAFileNamedByTheTimeThatAReaderOfTheFormatTakes) {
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

TEST_F(Recording, OfAKelvWithOnlyCh2TickedWritesThatChannelAlone) {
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

TEST_F(Recording, EndsARecordingThatStallsOrLosesItsBoardWithAFileOfWhatCameAndAMessage) {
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

TEST_F(Recording, LowersWhatTwoChannelsCannotRecordWithAMessageEach) {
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

TEST_F(Recording, RefusesToRecordIntoAFolderThatCannotBeWrittenAndSaysWhy) {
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

TEST_F(Recording, FollowsTheNewestSamplesUnlessTheUserHasMovedBack) {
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

TEST_F(Recording, StartsAgainRightAfterAStopWithAFileOfItsOwn) {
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

TEST_F(Recording, ShowsWhatTheBoardStillSendsAfterAStopWithoutWritingIt) {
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

TEST_F(Recording, EndsARecordingWhoseFileCannotGrowAndKeepsWhatWasWritten) {
  RecorderProgram program;
  simulator::Board& board = program.Plug("Ombe205X");
  DialogScript dialogs;
  {
    const FileSizeLimit full_disk(rlim_t{3} * 131'072);
    program.PressRecord();
    ASSERT_TRUE(program.RecordingEnds());
  }
  ASSERT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
  // The reason and what became of the recording, each a sentence of its own.
  EXPECT_THAT(dialogs.TakeMessages().join("").toStdString(), HasSubstr(". The recording was ended."));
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

TEST_F(Recording, SaysSoWhenAStartCannotReachItsBoardAndLeavesNoEmptyFile) {
  // The board that stops answering is given up on at the limit of its identification, which is cut short here.
  BoardTiming timing = RecorderProgram::kTiming;
  timing.ver5_identify_limit = std::chrono::seconds(1);
  RecorderProgram program(std::make_shared<simulator::Bench>(), timing);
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
