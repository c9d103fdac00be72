#include "simulator/boardsim/boardsim.h"

int main(int argc, char** argv) { return korvane::simulator::RunBoardsim(argc, argv); }
