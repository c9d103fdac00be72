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
    : ScopeApplication({.info = Describe(), .rules = {.ignored_ids = {std::string(kHardwareId5650)}}}, std::move(buses),
                       timing) {}

std::unique_ptr<MainWindow> CHalvardApp::CreateFrame() { return std::make_unique<CMainFrame>(*this); }

}  // namespace korvane::halvard
