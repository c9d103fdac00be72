#include "shell/options/directory_page.h"

#include <gmock/gmock.h>

#include <QLineEdit>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "shell/property_sheet.h"
#include "tests/shell/sample_program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/temp_folder.h"

namespace korvane {
namespace {

TEST(DirectoryPage, HidesTheStartSwitchOfAProgramWithoutOneAndLeavesAnUnchangedFolderAlone) {
  test::SampleProgram program(ProgramInfo::Instances::kOne);
  COptionDirectoryPage page(program, "/kept/as/it/is/", [](const std::filesystem::path&) { ADD_FAILURE(); });
  EXPECT_TRUE(test::FindButton(page, "Multiple software start").isHidden());
  EXPECT_TRUE(page.Validate() && page.Apply());
}

TEST(DirectoryPage, TakesOnlyAFullPathAndCreatesNothingForTheRest) {
  test::SampleProgram program(ProgramInfo::Instances::kOne);
  const test::TempWorkingFolder started_in;
  std::vector<std::filesystem::path> taken;
  COptionDirectoryPage page(program, HomeDirectory() / "Multi Tesmor",
                            [&](const std::filesystem::path& folder) { taken.push_back(folder); });
  auto& edit = *page.findChild<QLineEdit*>();
  test::DialogScript dialogs;
  for (const char* typed : {"", " ", "nan", "x/y", "../up", "./here"}) {
    edit.setText(typed);
    EXPECT_FALSE(page.Validate()) << typed;
    EXPECT_THAT(dialogs.TakeMessages(), testing::ElementsAre("Enter the full path of a folder.")) << typed;
  }
  EXPECT_THAT(started_in.Entries(), testing::IsEmpty());
  EXPECT_THAT(taken, testing::IsEmpty());

  edit.setText("~/Recordings/");
  EXPECT_TRUE(page.Validate() && page.Apply());
  EXPECT_THAT(taken, testing::ElementsAre(HomeDirectory() / "Recordings"));
  EXPECT_TRUE(is_directory(HomeDirectory() / "Recordings"));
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
