#include <gmock/gmock.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/paths.h"
#include "shell/application.h"
#include "shell/settings_reset.h"
#include "shell/suite_programs.h"
#include "tests/support/locations.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

TEST(SuitePrograms, EveryProgramOfTheFloorPlanIsListedUnderItsExecutable) {
  std::ifstream plan(SourcePath("cmake/folders.txt"));
  std::string line;
  int programs = 0;
  while (std::getline(plan, line)) {
    std::istringstream words(line);
    std::string floor;
    std::string folder;
    std::string executable;
    if (!(words >> floor >> folder >> executable) || floor != "program") continue;
    ++programs;
    EXPECT_NE(FindSuiteProgram(executable), nullptr) << executable;
  }
  EXPECT_GE(programs, 3);

  std::set<std::string_view> executables;
  std::set<std::string_view> classes;
  for (const SuiteProgram& program : kSuitePrograms) {
    executables.insert(program.executable);
    classes.insert(program.window_class);
  }
  EXPECT_EQ(executables.size(), kSuitePrograms.size());
  EXPECT_EQ(classes.size(), kSuitePrograms.size());
  EXPECT_EQ(SuiteWindowClass("Recorder"), "CKorvaneDatasRecorderFrame");
}

TEST(SuitePrograms, AProgramGetsItsPlatformInPlaceOfTheDesktopsOnly) {
  const QByteArray before = qgetenv("QT_QPA_PLATFORM");
  const ProgramInfo bar{.qt_platform = "xcb"};
  const struct {
    const char* environment;
    const char* chosen;
  } cases[] = {{"", "xcb"}, {"wayland", "xcb"}, {"wayland-egl", "xcb"}, {"offscreen", ""}, {"xcb", ""}};
  for (const auto& [environment, chosen] : cases) {
    qputenv("QT_QPA_PLATFORM", environment);
    EXPECT_EQ(ChosenQtPlatform(bar), chosen) << environment;
    EXPECT_EQ(ChosenQtPlatform({}), "") << environment;
  }
  qputenv("QT_QPA_PLATFORM", before);
}

class SettingsResetTest : public testing::Test {
 protected:
  ~SettingsResetTest() override { DeleteDirectoryTree(ConfigDirectory()); }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  const fs::path folder_ = ConfigDirectory();
};

TEST_F(SettingsResetTest, ANewReleaseWipesTheSuitesSettingsOnceAndNothingBehindALink) {
  const TempFolder elsewhere;
  elsewhere.Write("kept.ini", "[Settings]\nx=1\n");
  {
    IniSettings launcher(folder_ / "Brasko.ini");
    launcher.SetText("version", "0.0.1");
    launcher.SetInt("framerecord", 33108);
    IniSettings halvard(folder_ / "Halvard.ini");
    halvard.SetInt("ApplicationLook", 217);
  }
  fs::create_directory_symlink(elsewhere.Path(), folder_ / "linked");

  IniSettings launcher(folder_ / "Brasko.ini");
  EXPECT_EQ(launcher.GetInt("framerecord", 0), 33108);
  EXPECT_TRUE(ResetSettingsOfNewRelease(launcher, "2.0"));
  EXPECT_EQ(launcher.FindText("version"), "2.0");
  EXPECT_FALSE(fs::exists(folder_ / "Halvard.ini"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "linked")));
  EXPECT_EQ(Read(elsewhere / "kept.ini"), "[Settings]\nx=1\n");
  EXPECT_EQ(IniSettings(folder_ / "Brasko.ini").FindText("version"), "2.0") << "written at once";
  EXPECT_FALSE(launcher.Contains("framerecord"));

  // What the launcher sets again reaches the file, and the same release deletes nothing more.
  launcher.SetInt("framerecord", 33108);
  EXPECT_TRUE(launcher.Flush());
  IniSettings(folder_ / "Lumet.ini").SetInt("ApplicationLook", 216);
  EXPECT_TRUE(ResetSettingsOfNewRelease(launcher, "2.0"));
  EXPECT_TRUE(fs::exists(folder_ / "Lumet.ini"));
  EXPECT_EQ(IniSettings(folder_ / "Brasko.ini").GetInt("framerecord", 0), 33108);
}

TEST_F(SettingsResetTest, AFolderThatIsALinkIsLeftAlone) {
  const TempFolder elsewhere;
  const fs::path kept = elsewhere.Write("Halvard.ini", "[Settings]\nx=1\n");
  CreateDirectoryTree(folder_.parent_path());
  fs::create_directory_symlink(elsewhere.Path(), folder_);
  IniSettings launcher(folder_ / "Brasko.ini");
  EXPECT_TRUE(ResetSettingsOfNewRelease(launcher, "2.0"));
  EXPECT_EQ(Read(kept), "[Settings]\nx=1\n");
  EXPECT_EQ(launcher.FindText("version"), "2.0");
  fs::remove(folder_);
}

}  // namespace
}  // namespace korvane::test
