#include "simulator/boardsim/boardsim.h"

// ThreadSanitizer cannot see how GLib hands work from thread to thread, and would report every hand-over. The boards
// are checked in process instead, and the command that is run has its own reports. Its runtime asks for this very name.
extern "C" const char* __tsan_default_options() { return "report_bugs=0"; }  // NOLINT(bugprone-reserved-identifier)

int main(int argc, char** argv) { return korvane::simulator::RunBoardsim(argc, argv); }
