#include "Brasko/app/program_table.h"

#include <QCoreApplication>
#include <algorithm>

#include "platform/settings.h"
#include "shell/suite_programs.h"

namespace korvane::brasko {
namespace {

constexpr char kContext[] = "LaunchedProgram";

constexpr char kDefaultProgramKey[] = "framerecord";
constexpr char kShowStartDialogKey[] = "dsipstartdlg";
constexpr char kShowBarKey[] = "DispDeskTopBar";
constexpr char kVersionKey[] = "version";

}  // namespace

// The launcher lists every program of the suite but itself, in the suite's order.
static_assert([] {
  for (std::size_t row = 0; row < kLaunchedPrograms.size(); ++row) {
    if (kLaunchedPrograms[row].executable != kSuitePrograms[row].executable) return false;
  }
  return kSuitePrograms.size() == kLaunchedPrograms.size() + 1 && kSuitePrograms.back().executable == "Brasko";
}());

QString LaunchedProgram::WindowClass() const { return SuiteWindowClass(executable); }
QString LaunchedProgram::MenuText() const { return QCoreApplication::translate(kContext, menu_text); }
QString LaunchedProgram::Tip() const { return QCoreApplication::translate(kContext, tip); }

int StartChoiceOf(int number) {
  for (int choice = 0; choice < kStartChoices - 1; ++choice) {
    if (kLaunchedPrograms[choice].number == number) return choice;
  }
  return kStartChoices - 1;
}

int NumberOfStartChoice(int choice) { return kLaunchedPrograms[std::clamp(choice, 0, kStartChoices - 1)].number; }

const LaunchedProgram* ProgramStartedAtLaunch(int number) {
  for (int choice = 0; choice < kStartChoices; ++choice) {
    if (kLaunchedPrograms[choice].number == number) return &kLaunchedPrograms[choice];
  }
  return nullptr;
}

void LauncherSettings::Load(const Settings& settings) {
  default_program = settings.GetInt(kDefaultProgramKey, kDefaultProgram);
  show_start_dialog = settings.GetInt(kShowStartDialogKey, 1) != 0;
  show_bar = settings.GetInt(kShowBarKey, 1) != 0;
  version = settings.GetText(kVersionKey);
}

void LauncherSettings::Save(Settings& settings) const {
  settings.SetInt(kDefaultProgramKey, default_program);
  settings.SetBool(kShowStartDialogKey, show_start_dialog);
  settings.SetBool(kShowBarKey, show_bar);
  settings.SetText(kVersionKey, version);
}

}  // namespace korvane::brasko
