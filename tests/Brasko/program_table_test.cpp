#include "Brasko/app/program_table.h"

#include <gmock/gmock.h>

#include "platform/settings.h"

namespace korvane::brasko {
namespace {

TEST(ProgramTable, FiveProgramsCanStartAtLaunchAndAnyOtherNumberShowsAsTheLast) {
  const struct {
    int number;
    int choice;
    const char* started;
  } cases[] = {{33107, 0, "Lumet"}, {33108, 1, "Halvard"}, {33109, 2, "Recorder"}, {33110, 3, "Logic"},
               {33111, 4, "Sweep"}, {33112, 4, nullptr},   {33114, 4, nullptr},    {0, 4, nullptr}};
  for (const auto& [number, choice, started] : cases) {
    EXPECT_EQ(StartChoiceOf(number), choice) << number;
    const LaunchedProgram* program = ProgramStartedAtLaunch(number);
    EXPECT_EQ(program != nullptr ? program->executable : "", started ? started : "") << number;
  }
  for (int choice = 0; choice < kStartChoices; ++choice) EXPECT_EQ(NumberOfStartChoice(choice), 33107 + choice);
}

TEST(ProgramTable, TheLauncherKeepsItsFourSettingsUnderTheirNames) {
  MemorySettings settings;
  LauncherSettings loaded;
  loaded.Load(settings);
  EXPECT_EQ(loaded.default_program, 33107);
  EXPECT_TRUE(loaded.show_start_dialog);
  EXPECT_TRUE(loaded.show_bar);
  EXPECT_EQ(loaded.version, "");

  settings.SetText("framerecord", "33114");
  settings.SetText("dsipstartdlg", "7");
  settings.SetText("DispDeskTopBar", "0");
  settings.SetText("version", "0.9");
  loaded.Load(settings);
  EXPECT_EQ(loaded.default_program, 33114);
  EXPECT_TRUE(loaded.show_start_dialog) << "any number but 0";
  EXPECT_FALSE(loaded.show_bar);

  loaded.show_start_dialog = false;
  loaded.Save(settings);
  EXPECT_EQ(settings.GetText("dsipstartdlg"), "0");
  EXPECT_EQ(settings.GetText("framerecord"), "33114");
  EXPECT_EQ(settings.GetText("version"), "0.9");
}

}  // namespace
}  // namespace korvane::brasko
