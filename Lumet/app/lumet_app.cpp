#include "Lumet/app/lumet_app.h"

#include "Lumet/app/main_frame.h"
#include "shell/suite_programs.h"

namespace korvane::lumet {
namespace {

/// The outer background is darker than the professional edition's.
PlotClrSet ScreenColors() {
  PlotClrSet colors = PlotClrSet::Screen();
  colors[PlotColor::kOutBackground] = FromColorRef(0x373737);
  return colors;
}

}  // namespace

ProgramInfo CLumetApp::Describe() {
  const QString title = CMainFrame::tr("Oscilloscope/Spectrum Analyzer(Simplified)");
  return {.name = "Lumet",
          .title = title,
          .window_class = SuiteWindowClass("Lumet"),
          .instances = ProgramInfo::Instances::kOneUnlessAllowed,
          .first_skin_id = 215,
          .about_command = CMainFrame::tr("&About %1...").arg(title),
          .about_caption = CMainFrame::tr("About %1").arg(title),
          .version_format = "%1<%2>"};
}

CLumetApp::CLumetApp(std::optional<Buses> buses, BoardTiming timing)
    : BoardApplication(Describe(), {}, {std::move(buses), timing}), colors_(ScreenColors()) {}

void CLumetApp::SaveSettings() { SaveScopeProgram(Parts()); }

PropertyPages CLumetApp::CreateOptionPages() { return ScopeOptionPages(Parts()); }

std::unique_ptr<MainWindow> CLumetApp::CreateMainFrame() {
  LoadScopeProgram(Parts());
  auto frame = std::make_unique<CMainFrame>(*this);
  converter_.SetParentWindow(frame.get());
  return frame;
}

}  // namespace korvane::lumet
