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
    : ScopeApplication({.info = Describe(), .screen = ScreenColors()}, std::move(buses), timing) {}

std::unique_ptr<MainWindow> CLumetApp::CreateFrame() { return std::make_unique<CMainFrame>(*this); }

}  // namespace korvane::lumet
