#include "Halvard/app/halvard_app.h"

#include "Halvard/app/main_frame.h"
#include "shell/suite_programs.h"

namespace korvane::halvard {

ProgramInfo CHalvardApp::Describe() {
  const QString title = CMainFrame::tr("Oscilloscope/Spectrum Analyzer(Professional)");
  return {.name = "Halvard",
          .title = title,
          .window_class = SuiteWindowClass("Halvard"),
          .instances = ProgramInfo::Instances::kOneUnlessAllowed,
          .first_skin_id = 216,
          .about_command = CMainFrame::tr("&About %1").arg(title),
          .about_caption = title};
}

CHalvardApp::CHalvardApp(std::optional<Buses> buses, BoardTiming timing)
    : BoardApplication(Describe(), {.ignored_ids = {std::string(kHardwareId5650)}}, {std::move(buses), timing}) {}

void CHalvardApp::SaveSettings() { SaveScopeProgram(Parts()); }

PropertyPages CHalvardApp::CreateOptionPages() { return ScopeOptionPages(Parts()); }

std::unique_ptr<MainWindow> CHalvardApp::CreateMainFrame() {
  LoadScopeProgram(Parts());
  auto frame = std::make_unique<CMainFrame>(*this);
  converter_.SetParentWindow(frame.get());
  return frame;
}

}  // namespace korvane::halvard
