#include <gmock/gmock.h>

#include "platform/settings.h"
#include "scope/hub/analysis_file.h"
#include "scope/hub/auto_recorder.h"
#include "scope/hub/file_managers.h"
#include "scope/hub/wave_history.h"
#include "tests/support/temp_folder.h"
#include "wavefile/formats/osc_file.h"

namespace korvane {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Two 8-bit channels whose samples all equal the frame's number.
WaveUpdateMsg Frame(std::uint32_t number, std::size_t samples = 4) {
  WaveUpdateMsg frame({.frame_number = number, .sample_rate = 1000, .channel_count = 2, .bits_per_sample = 8},
                      SampleFormat::kUint8, {});
  std::ranges::fill(frame.SetSampleCount(samples), static_cast<std::byte>(number));
  for (const int id : {kChannel1, kChannel2}) frame.AddChannel(StatusOfFrame(number), id);
  return frame;
}

WaveUpdateMsg StopNotice() {
  WaveUpdateMsg notice;
  notice.AddChannel(ChannelStatus::kStopped, kChannel1);
  return notice;
}

TEST(WaveHistory, StepsThroughTheLast32FramesOfACapture) {
  std::vector<int> replayed;
  WaveHistoryMng history([&](WaveUpdateMsg& frame) {
    EXPECT_FALSE(frame.settings_changed);
    replayed.push_back(static_cast<int>(frame.samples.bytes().back()));
    history.AddFrame(frame);
    return true;
  });
  HistoryPosition shown;
  const Subscription label = history.OnPositionChanged([&] { shown = history.GetPosition(); });
  history.First();
  history.Last();

  for (std::uint32_t number = 1; number <= 40; ++number) {
    WaveUpdateMsg frame = Frame(number);
    frame.settings_changed = true;
    history.AddFrame(frame);
  }
  history.AddFrame(StopNotice());
  history.Next();
  EXPECT_EQ(shown, (HistoryPosition{32, 32}));
  history.Previous();
  history.Last();
  history.First();
  history.Previous();
  EXPECT_EQ(shown, (HistoryPosition{1, 32}));
  history.Next();
  EXPECT_THAT(replayed, ElementsAre(39, 40, 9, 10));

  history.AddFrame(Frame(41));
  EXPECT_EQ(shown, (HistoryPosition{32, 32}));
  history.AddFrame(Frame(1));
  EXPECT_EQ(shown, (HistoryPosition{1, 1}));
  history.Clear();
  history.AddFrame(Frame(7));
  history.First();
  EXPECT_EQ(shown, (HistoryPosition{1, 1}));
  EXPECT_EQ(replayed.back(), 7);
}

class AutoRecorder : public testing::Test {
 protected:
  // In the order of the program's start: the application folder first, then the recordings' folder within it.
  AutoRecorder() {
    center_.SetDirectory(folder_.Path());
    files_.LoadFolders(MemorySettings());
    files_.Rescan();
  }

  void Start(int count) {
    std::tm time{};
    strptime("2021-03-05 14:07:09", "%F %T", &time);
    time.tm_isdst = -1;
    recorder_.Start(count, std::mktime(&time));
  }

  std::vector<std::string> Files(const std::filesystem::path& below = {}) const {
    std::vector<std::string> names;
    for (const auto& entry : ListDirectory(folder_ / below / "Oscilloscope")) names.push_back(entry.path().filename());
    return names;
  }

  test::TempFolder folder_;
  CBasicFileMngCenter center_;
  SbqFileMng files_{center_};
  CSbqRecordMng recorder_{files_};
  std::vector<std::string> endings_;
  Subscription finished_ = recorder_.OnFinished([this](const Status& status) { endings_.push_back(status.Message()); });
};

TEST_F(AutoRecorder, WritesOneNumberedFilePerFrameWithSamples) {
  Start(100);
  recorder_.RecordFrame(Frame(1));
  recorder_.RecordFrame(StopNotice());
  recorder_.RecordFrame(Frame(2));
  recorder_.Stop();
  recorder_.RecordFrame(Frame(3));
  EXPECT_THAT(Files(), ElementsAre("3-5+14-7-9+001.osc", "3-5+14-7-9+002.osc"));
  EXPECT_THAT(test::Contents(folder_ / "Oscilloscope/3-5+14-7-9+002.osc"), testing::EndsWith(std::string(8, '\2')));
  EXPECT_THAT(endings_, testing::IsEmpty());

  Start(2);
  EXPECT_FALSE(recorder_.RecordFrame(Frame(1)));
  center_.SetDirectory(folder_ / "moved");
  EXPECT_TRUE(recorder_.RecordFrame(Frame(2)));
  EXPECT_FALSE(recorder_.IsRecording());
  EXPECT_THAT(Files("moved"), ElementsAre("3-5+14-7-9+2.osc"));
  EXPECT_THAT(endings_, ElementsAre(""));
}

TEST_F(AutoRecorder, ASecondRecordingInTheSameSecondReplacesNoFile) {
  for (const int value : {1, 2}) {
    Start(1);
    recorder_.RecordFrame(Frame(value));
  }
  EXPECT_THAT(Files(), ElementsAre("3-5+14-7-10+1.osc", "3-5+14-7-9+1.osc"));
}

TEST_F(AutoRecorder, AFileThatCannotBeWrittenEndsTheRecording) {
  Start(10);
  DeleteDirectoryTree(folder_ / "Oscilloscope");
  recorder_.RecordFrame(Frame(1));
  EXPECT_FALSE(recorder_.IsRecording());
  EXPECT_THAT(endings_, ElementsAre(HasSubstr("3-5+14-7-9+01.osc")));
}

TEST(AnalysisFile, MustBeReadableAndAtMostTwoMebisamplesLong) {
  const test::TempFolder folder;
  const auto check = [&](std::size_t samples) {
    AdvOscFile file;
    EXPECT_TRUE(file.OpenWrite(folder / "a.OSC") && file.WriteFrame(Frame(1, samples)) && file.CloseWrite());
    return CheckFileForAnalysis(folder / "a.OSC");
  };
  EXPECT_TRUE(check(2'097'152));
  EXPECT_EQ(check(2'097'153).Message(), "File too large, please using recoder open it!");
  EXPECT_THAT(CheckFileForAnalysis(folder.Write("b.txt", "hello")).Message(), HasSubstr("b.txt"));
}

}  // namespace
}  // namespace korvane
