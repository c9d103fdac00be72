#include "shell/options/directory_page.h"

#include <gtest/gtest.h>

#include "tests/shell/sample_program.h"
#include "tests/support/qt/widgets.h"

namespace korvane {
namespace {

TEST(DirectoryPage, HidesTheStartSwitchOfAProgramWithoutOneAndLeavesAnUnchangedFolderAlone) {
  test::SampleProgram program(ProgramInfo::Instances::kOne);
  COptionDirectoryPage page(program, "/kept/as/it/is/", [](const std::filesystem::path&) { ADD_FAILURE(); });
  EXPECT_TRUE(test::FindButton(page, "Multiple software start").isHidden());
  EXPECT_TRUE(page.Validate() && page.Apply());
}

}  // namespace
}  // namespace korvane
