#include "tests/simulator/under_boardsim.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/locations.h"

namespace korvane::simulator {

bool RanUnderBoardsim(const std::string& options) {
  if (std::getenv("BOARDSIM_CONTROL") != nullptr) return false;
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  const std::string command = fmt::format(
      "'{}' {} -- '{}' --gtest_brief=1 --gtest_filter={}.{}", test::ProgramPath("boardsim").string(), options,
      std::filesystem::read_symlink("/proc/self/exe").string(), test.test_suite_name(), test.name());
  EXPECT_EQ(std::system(command.c_str()), 0);
  return true;
}

void TellBoardsim(std::string_view order) { std::ofstream(std::getenv("BOARDSIM_CONTROL")) << order << '\n'; }

}  // namespace korvane::simulator

// libudev reseeds the key of its hash tables from whichever thread uses it, on purpose without a lock.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name by which the sanitizer finds it
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libudev.so\n"; }
