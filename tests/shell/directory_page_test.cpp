#include "shell/options/directory_page.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "panes/qt_text.h"
#include "shell/property_sheet.h"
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

TEST(DirectoryPage, ShowsAFolderOfTheUsualLengthWholeEvenInASheetOfItsOwn) {
  test::SampleProgram program(ProgramInfo::Instances::kOne);
  const QString folder = "/home/firstname.lastname/Multi Tesmor/Logic Analyzer";
  PropertyPages pages;
  pages.push_back(std::make_unique<COptionDirectoryPage>(program, ToPath(folder), [](const std::filesystem::path&) {}));
  PropertySheet sheet("Option", std::move(pages));
  test::Show(sheet);
  const auto& edit = *sheet.findChild<QLineEdit*>();
  EXPECT_GT(edit.width(), edit.fontMetrics().horizontalAdvance(folder));
}

}  // namespace
}  // namespace korvane
