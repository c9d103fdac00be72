#include "SweepGenerator/app/sweep_app.h"

#include "SweepGenerator/app/main_frame.h"
#include "shell/suite_programs.h"

namespace korvane::sweep {

ProgramInfo CSweepGeneratorApp::Describe() {
  return {.name = "Sweep",
          .title = CMainFrame::tr("Sweeper"),
          .window_class = SuiteWindowClass("Sweep"),
          .about_command = CMainFrame::tr("&About Sweep..."),
          .about_caption = CMainFrame::tr("About Sweep")};
}

CSweepGeneratorApp::CSweepGeneratorApp(std::optional<Buses> buses, BoardTiming timing)
    // The serial boards have no generator to sweep with.
    : BoardApplication(Describe(), {.ignored_ids = {std::string(kHardwareId5640)}}, {std::move(buses), timing}) {}

void CSweepGeneratorApp::SaveSettings() {
  colors_.SaveSettings(GetSettings());
  hub_.SaveSettings();
}

std::unique_ptr<MainWindow> CSweepGeneratorApp::CreateMainFrame() {
  colors_.LoadSettings(GetSettings());
  auto frame = std::make_unique<CMainFrame>(*this);
  converter_.SetParentWindow(frame.get());
  return frame;
}

}  // namespace korvane::sweep
