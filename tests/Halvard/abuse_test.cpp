#include <gmock/gmock.h>

#include <fstream>

#include "Halvard/views/waveform_view.h"
#include "dsp/filter/window_fir_filter.h"
#include "panes/qt_text.h"
#include "platform/paths.h"
#include "tests/Halvard/program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/random_mishaps.h"
#include "tests/support/qt/spoiled_settings.h"
#include "tests/support/read_only_tree.h"
#include "wavefile/convert/file_load.h"

namespace korvane::halvard {
namespace {

using namespace test;

void SaveFilter() {
  CWindowFirFilter filter;
  ASSERT_TRUE(filter.Design());
  CreateDirectoryTree(DefaultAppDirectory() / "Filter");
  ASSERT_TRUE(filter.SaveFile(DefaultAppDirectory() / "Filter/low.fdd"));
}

/// A new waveform window still gets the demo's signal.
void ExpectStillWorks(HalvardProgram& program) {
  Trigger(program.Frame(), "Wave View");
  const WaveMng& store = *dynamic_cast<CSbqBoxingView&>(*program.Frame().ActiveView()).plot().wave_mng();
  CSbqYanshiWave& demo = program.Hub().demo_source();
  demo.StopChannel(kChannel1);
  demo.SetSampleRate(1'000'000);
  demo.SetSamplesPerFrame(10'000);
  demo.SetPeriod(std::chrono::milliseconds(10));
  demo.waves(kChannel1).SetWaves({{.amplitude_mv = 300, .frequency_hz = 1000}});
  demo.StartChannel(kChannel1);
  EXPECT_TRUE(WaitFor([&] { return store.GetTrackLength("CH1") > 0; }));
}

struct RandomRun {
  unsigned seed;
  int steps;
};

// Every window that the user opens is drawn again with every frame, so a run costs more than its length and, under a
// sanitizer on a loaded machine, came near its time limit. There it is cut in two of other seeds, which between them
// still reach as many commands, dialogs, controls and mishaps.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr RandomRun kLongRuns[] = {{.seed = 1, .steps = 500}, {.seed = 2, .steps = 500}};
#else
constexpr RandomRun kLongRuns[] = {{.seed = 1, .steps = 1000}};
#endif

class LongRun : public testing::TestWithParam<RandomRun> {};

TEST_P(LongRun, RandomUserWithTheDemoRunning) {
  SaveFilter();
  HalvardProgram program;
  program.SourceGrid().Type("Refresh rate(ms)", "30");
  program.SourceGrid().ClickBox("CH1");
  program.SourceGrid().ClickBox("CH2");
  RandomUser user(program.Frame(), GetParam().seed);
  // Pellan rewrites the filter that may be in use, or takes it away.
  const std::filesystem::path filter = DefaultAppDirectory() / "Filter/low.fdd";
  user.AddMishap([&] { SaveFilter(); });
  user.AddMishap([&] { std::ofstream(filter) << "not a filter"; });
  user.AddMishap([&] { std::filesystem::remove(filter); });
  user.Run(GetParam().steps);
  ExpectStillWorks(program);
}

TEST_P(LongRun, RandomUserWithALooseCable) {
  SaveFilter();
  HalvardProgram program;
  simulator::Board& board = program.Plug("Ombe2062B");
  program.SourceGrid().ClickBox("CH1");
  RandomUser user(program.Frame(), GetParam().seed);
  AddLooseCable(user, board);
  for (const int channel : {kChannel1, kChannel2}) {
    user.AddMishap([&program, channel] {
      if (BasicSbqUsbWave* source = program.Hub().device_source()) std::ignore = source->OpenChannel(channel);
    });
  }
  user.Run(GetParam().steps);
  board.Unplug();
  ASSERT_TRUE(WaitFor([&] { return program.Hub().device_source() == nullptr; }));
  ExpectStillWorks(program);
}

INSTANTIATE_TEST_SUITE_P(Abuse, LongRun, testing::ValuesIn(kLongRuns),
                         [](const testing::TestParamInfo<RandomRun>& run) {
                           return "Seed" + std::to_string(run.param.seed);
                         });

TEST(Abuse, RandomUserRecordingIntoAReadOnlyFolder) {
  SaveFilter();
  { HalvardProgram first; }  // makes the folders
  const ReadOnlyTree read_only(DefaultAppDirectory());
  HalvardProgram program;
  program.SourceGrid().Type("Refresh rate(ms)", "30");
  program.SourceGrid().ClickBox("CH1");
  Trigger(program.Frame(), "5000");
  DialogScript dialogs;  // also for a recording that the user starts and that fails after the last step
  Trigger(program.Frame(), "capture");
  ASSERT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
  EXPECT_THAT(dialogs.TakeMessages().join("").toStdString(), testing::HasSubstr("Multi Tesmor/Oscilloscope"));
  RandomUser user(program.Frame());
  user.AddMishap([&] { FindAction(program.Frame(), "capture").trigger(); });
  user.Run(500);
  EXPECT_THAT(ListDirectory(DefaultAppDirectory() / "Oscilloscope"), testing::IsEmpty());
  ExpectStillWorks(program);
}

TEST(Abuse, QuittingInMidRecordingWithADialogOpenLeavesWholeFiles) {
  std::optional<HalvardProgram> program(std::in_place);
  program->SourceGrid().Type("Refresh rate(ms)", "2");
  program->SourceGrid().ClickBox("CH1");
  Trigger(program->Frame(), "5000");
  Trigger(program->Frame(), "Capture");
  Trigger(program->Frame(), "reference");
  const auto recorded = [] { return ListDirectory(DefaultAppDirectory() / "Oscilloscope").size(); };
  ASSERT_TRUE(WaitFor([&] { return recorded() >= 3; }));
  program.reset();
  const size_t count = recorded();
  for (const auto& file : ListDirectory(DefaultAppDirectory() / "Oscilloscope")) {
    EXPECT_EQ(AdvNFileLoad::LoadFrame(file, [](WaveUpdateMsg&) { return true; }).Message(), "") << file;
  }
  HalvardProgram again;
  EXPECT_EQ(recorded(), count) << "nothing records on its own";
}

TEST(Abuse, GarbageInEverySettingIsSurvived) {
  const auto bench = std::make_shared<simulator::Bench>(simulator::Pace::kRealTime);
  bench->Plug("Ombe205X");
  const auto run_board = [&] {
    HalvardProgram program(bench);
    ASSERT_TRUE(WaitFor([&] { return program.Hub().device_source() != nullptr; }));
    Trigger(program.Frame(), "generator");
    program.SourceGrid().ClickBox("CH1");
    EXPECT_TRUE(WaitFor([&] { return program.Hub().history().GetPosition().count > 1; }));
    program.Frame().grab();
  };
  RunWithGarbageInEverySetting(run_board, 101);
}

}  // namespace
}  // namespace korvane::halvard
