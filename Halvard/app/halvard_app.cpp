#include "Halvard/app/halvard_app.h"

#include "Halvard/app/main_frame.h"

namespace korvane::halvard {

ProgramInfo CHalvardApp::Describe() {
  const QString title = CMainFrame::tr("Oscilloscope/Spectrum Analyzer(Professional)");
  return {.name = "Halvard",
          .title = title,
          .window_class = "CKorvaneHalvardFrame",
          .instances = ProgramInfo::Instances::kOneUnlessAllowed,
          .first_skin_id = 216,
          .about_command = CMainFrame::tr("&About %1").arg(title),
          .about_caption = title};
}

CHalvardApp::CHalvardApp() : Application(Describe()) {}

std::unique_ptr<MainWindow> CHalvardApp::CreateMainFrame() { return std::make_unique<CMainFrame>(*this); }

}  // namespace korvane::halvard
