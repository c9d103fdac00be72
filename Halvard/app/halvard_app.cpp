#include "Halvard/app/halvard_app.h"

#include "Halvard/app/main_frame.h"
#include "scopeui/algorithm_page.h"
#include "shell/options/color_page.h"
#include "shell/options/directory_page.h"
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

void CHalvardApp::SaveSettings() {
  file_center_.SaveDirectory(GetSettings());
  colors_.SaveSettings(GetSettings());
  generator_.SaveAndRelease();
  hub_.SaveSettings();
}

PropertyPages CHalvardApp::CreateOptionPages() {
  const auto move_folder = [this](const std::filesystem::path& directory) {
    file_center_.SetDirectory(directory);
    file_center_.SaveDirectory(GetSettings());  // at once, for Pellan saves its filters there
  };
  PropertyPages pages;
  pages.push_back(std::make_unique<COptionDirectoryPage>(*this, file_center_.GetDirectory(), move_folder));
  pages.push_back(std::make_unique<COptionAlgorithmPage>(hub_));
  pages.push_back(std::make_unique<COptionPlotClrPage>(colors_));
  return pages;
}

std::unique_ptr<MainWindow> CHalvardApp::CreateMainFrame() {
  file_center_.LoadDirectory(GetSettings());
  colors_.LoadSettings(GetSettings());
  hub_.LoadSettings();
  auto frame = std::make_unique<CMainFrame>(*this);
  converter_.SetParentWindow(frame.get());
  return frame;
}

}  // namespace korvane::halvard
