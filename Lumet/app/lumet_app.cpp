#include "Lumet/app/lumet_app.h"

#include "Lumet/app/main_frame.h"
#include "scopeui/algorithm_page.h"
#include "shell/options/color_page.h"
#include "shell/options/directory_page.h"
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

void CLumetApp::SaveSettings() {
  file_center_.SaveDirectory(GetSettings());
  colors_.SaveSettings(GetSettings());
  generator_.SaveAndRelease();
  hub_.SaveSettings();
}

PropertyPages CLumetApp::CreateOptionPages() {
  const auto move_folder = [this](const std::filesystem::path& directory) {
    file_center_.SetDirectory(directory);
    file_center_.SaveDirectory(GetSettings());
  };
  PropertyPages pages;
  pages.push_back(std::make_unique<COptionDirectoryPage>(*this, file_center_.GetDirectory(), move_folder));
  pages.push_back(std::make_unique<COptionAlgorithmPage>(hub_));
  pages.push_back(std::make_unique<COptionPlotClrPage>(colors_));
  return pages;
}

std::unique_ptr<MainWindow> CLumetApp::CreateMainFrame() {
  file_center_.LoadDirectory(GetSettings());
  colors_.LoadSettings(GetSettings());
  hub_.LoadSettings();
  auto frame = std::make_unique<CMainFrame>(*this);
  converter_.SetParentWindow(frame.get());
  return frame;
}

}  // namespace korvane::lumet
