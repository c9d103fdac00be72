// The lines of boardsim's control pipe, as docs/simulator.md lists them: each one is obeyed, or refused with a reason
// and without effect.

#include <gtest/gtest.h>

#include "simulator/bench.h"
#include "simulator/boardsim/control_lines.h"

namespace korvane::simulator {
namespace {

TEST(ControlLines, AreObeyedOrRefusedWithAReason) {
  Bench bench;
  Board& board = bench.Plug("Ombe205B");
  const std::vector<Board*> boards{&board};
  const char* const obeyed[] = {"unplug 1",
                                "plug 1",
                                "hold 1",
                                "release 1",
                                "unplug 1 after 4096",
                                "stall 1 after 8192",
                                "silent 1",
                                "silent 1 3",
                                "lose 1",
                                "lose 1 3",
                                "late 1 300",
                                "late 1 2500.5 3",
                                "pace 1 instant",
                                "pace 1 realtime",
                                "pace 1 bursts",
                                "pace 1 bursts 0.5",
                                "input 1 1 sine 1000 1",
                                "input 1 2 rampdown 250.5 0.5 -0.1 0.004",
                                "input 1 2 off",
                                "response 1 lowpass 1000",
                                "response 1 highpass 2000",
                                "response 1 bandpass 1000 0.5",
                                "response 1 attenuator 0.3",
                                "response 1 none",
                                "logic 1 counter",
                                "logic 1 squares",
                                "logic 1 3 7 2"};
  for (const char* line : obeyed) EXPECT_EQ(ObeyControlLine(boards, line), "") << line;
  const LogicPattern pattern = board.logic_pattern();
  EXPECT_FALSE(pattern.counter);
  EXPECT_EQ(pattern.squares[3], (LogicPattern::Square{7, 2}));
  EXPECT_EQ(pattern.squares[4], LogicPattern::DefaultSquares()[4]);

  const std::pair<const char*, const char*> refused[] = {
      {"plug 2", "no such board"},
      {"plug", "no such board"},
      {"frob 1", "no such order"},
      {"unplug 1 after", "no such order"},
      {"stall 1 after -5", "no such order"},
      {"silent 1 many", "no such order"},
      {"lose 1 2 3", "no such order"},
      {"late 1", "no such order"},
      {"late 1 -5", "no such order"},
      {"late 1 300 2 3", "no such order"},
      {"pace 1 slowly", "no such order"},
      {"pace 1 bursts 0", "no such order"},
      {"pace 1 bursts -1", "no such order"},
      {"pace 1 bursts nan", "no such order"},
      {"input 1 3 sine 1000 1", "no such order"},
      {"input 1 1 wobble 1000 1", "no such order"},
      {"input 1 1 sine nan 1", "no such order"},
      {"input 1 1 sine 1000 inf", "no such order"},
      {"response 1 lowpass 0", "no such order"},
      {"response 1 bandpass 1000", "no such order"},
      {"response 1 notch 1000", "no such order"},
      {"logic 1 16 7", "no such order"},
      {"logic 1 3 0", "no such order"},
      {"logic 1 3", "no such order"},
  };
  for (const auto& [line, why] : refused) EXPECT_EQ(ObeyControlLine(boards, line), why) << line;
  EXPECT_EQ(board.logic_pattern(), pattern);
}

}  // namespace
}  // namespace korvane::simulator
