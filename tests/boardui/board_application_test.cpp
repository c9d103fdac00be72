#include "boardui/board_application.h"

#include <gmock/gmock.h>

#include "simulator/bench.h"
#include "tests/shell/sample_program.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;

/// The least program with boards. At exit it notes in `saved` that it saves, and the boards that it still sees then.
struct BoardProgram : BoardApplication {
  BoardProgram(simulator::Bench& bench, std::vector<std::string>& saved)
      : BoardApplication({.name = "Halvard",
                          .title = "Boards",
                          .window_class = "CBoardsFrame",
                          .instances = ProgramInfo::Instances::kOne},
                         {.ignored_ids = {std::string(kHardwareId5650)}}, {bench.buses(), {.pause_scale = 0}}),
        saved_(saved) {}
  ~BoardProgram() override { SaveAtExit(); }

  std::unique_ptr<MainWindow> CreateMainFrame() override { return std::make_unique<SampleFrame>(*this); }
  void SaveSettings() override {
    saved_.push_back("saved");
    for (const std::string& name : Devices().GetReadyDeviceNames()) saved_.push_back(name);
  }

  std::vector<std::string>& saved_;
};

TEST(BoardApplication, OpensTheBoardsOnceItsWindowIsUpAndOnlyAStartedOneSaves) {
  simulator::Bench bench;
  const simulator::Board& board = bench.Plug("Ombe210B");
  const simulator::Board& ignored = bench.Plug("Pard-R");
  std::vector<std::string> saved;
  {
    BoardProgram program(bench, saved);
    EXPECT_TRUE(program.Devices().GetDevices().empty());
    const std::unique_ptr<MainWindow> frame = program.Start();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(WaitFor([&] { return program.Devices().GetReadyDeviceNames().size() == 1; }));
    {
      BoardProgram second(bench, saved);
      EXPECT_FALSE(second.Start()) << "one instance at a time";
    }
    EXPECT_THAT(saved, testing::IsEmpty());
  }
  EXPECT_THAT(saved, ElementsAre("saved", board.DisplayName()));
  EXPECT_TRUE(ignored.Packets().empty());
}

}  // namespace
}  // namespace korvane::test
