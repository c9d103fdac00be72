#include "tests/support/runner.h"

#include <gmock/gmock.h>

#include "tests/support/private_home.h"

namespace korvane::test {
namespace {

class HomeCleaner : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& /*test*/) override { PrivateHome::Clear(); }
};

}  // namespace

int RunTests(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new HomeCleaner);
  return RUN_ALL_TESTS();
}

}  // namespace korvane::test
