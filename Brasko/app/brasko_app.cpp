#include "Brasko/app/brasko_app.h"

#include "Brasko/app/hidden_window.h"
#include "Brasko/dialogs/start_select.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "platform/paths.h"
#include "shell/help.h"
#include "shell/presence.h"
#include "shell/product.h"
#include "shell/settings_reset.h"
#include "shell/suite_programs.h"

namespace korvane::brasko {

ProgramInfo CBraskoApp::Describe() {
  return {.name = "Brasko",
          .title = "Multi Tesmor",
          .window_class = SuiteWindowClass("Brasko"),
          .instances = ProgramInfo::Instances::kOne,
          .default_skin = Skin::kBlack,
          .about_command = CBraskoDlg::tr("&About Multi Tesmor"),
          .about_caption = "Multi Tesmor",
          // It places, slides and watches its bar, which a Wayland desktop does not let a program do.
          .qt_platform = "xcb"};
}

CBraskoApp::CBraskoApp(LauncherBench bench)
    // It only announces boards: it opens every one, and none that another program holds again.
    : BoardApplication(Describe(), {.ignored_ids = {}, .retry_allowed = false}, {std::move(bench.buses), bench.timing}),
      programs_(bench.programs.value_or(ProgramDirectory())),
      start_(bench.start ? std::move(bench.start) : ProgramStarter(StartProgramAt)) {}

void CBraskoApp::LoadSettings() {
  choices_.Load(GetSettings());
  // The values just read stay, and come back with the others at the next "Exit".
  if (const Status reset = ResetSettingsOfNewRelease(GetSettings()); !reset) {
    ShowWarning(nullptr, ToQString(reset.Message()));
  }
  choices_.version = product::kVersion;
}

std::unique_ptr<MainWindow> CBraskoApp::CreateMainFrame() {
  LoadSettings();
  if (choices_.show_start_dialog) {
    CDefaultStartfaceDlg question(choices_.default_program);
    if (question.exec() != QDialog::Accepted) return nullptr;
    choices_.default_program = NumberOfStartChoice(question.Choice());
    choices_.show_start_dialog = !question.NotAgain();
  }
  // Before the boards are probed: the program opens its board once the launcher has let go of it.
  if (const LaunchedProgram* program = ProgramStartedAtLaunch(choices_.default_program)) {
    LaunchProgram(program->executable, nullptr);
  }
  return std::make_unique<CBraskoDlg>(*this);
}

void CBraskoApp::LaunchProgram(std::string_view executable, QWidget* parent) {
  const std::filesystem::path path = programs_ / executable;
  if (const std::error_code error = start_(path)) {
    ShowWarning(parent, QString("%1 Start Failed, Error (%2)\n").arg(PathText(path)).arg(error.value()));
  }
}

void CBraskoApp::SaveAndCloseSuite() {
  choices_.Save(GetSettings());
  if (const Status saved = GetSettings().Flush(); !saved) ShowWarning(nullptr, ToQString(saved.Message()));
  for (const std::string_view executable : kCloseOrder) (void)Presence::RequestClose(SuiteWindowClass(executable));
}

PropertyPages CBraskoApp::CreateOptionPages() {
  PropertyPages pages;
  pages.push_back(std::make_unique<COptionStartSelectPage>(choices_));
  return pages;
}

}  // namespace korvane::brasko
