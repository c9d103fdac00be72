#include "Recorder/app/recorder_app.h"

#include "Recorder/app/main_frame.h"
#include "shell/options/color_page.h"
#include "shell/options/directory_page.h"
#include "shell/suite_programs.h"

namespace korvane::recorder {

ProgramInfo CRecorderApp::Describe() {
  const QString title = CMainFrame::tr("Data Recorder");
  return {.name = "Recorder",
          .title = title,
          .window_class = SuiteWindowClass("Recorder"),
          .instances = ProgramInfo::Instances::kOneUnlessAllowed,
          .first_skin_id = 215,
          .about_command = CMainFrame::tr("&About Data Recorder"),
          .about_caption = CMainFrame::tr("About Recorder")};
}

CRecorderApp::CRecorderApp(std::optional<Buses> buses, BoardTiming timing)
    : BoardApplication(Describe(), {}, {std::move(buses), timing}) {}

CRecorderApp::~CRecorderApp() { SaveAtExit(); }

void CRecorderApp::SaveSettings() {
  file_center_.SaveDirectory(GetSettings());
  centre_.files().SaveDirectories(GetSettings());
  colors_.SaveSettings(GetSettings());
  // The board's settings are saved as it is released.
  centre_.ReleaseDevice();
}

PropertyPages CRecorderApp::CreateOptionPages() {
  const auto move_folder = [this](const std::filesystem::path& directory) {
    file_center_.SetDirectory(directory);
    file_center_.SaveDirectory(GetSettings());
  };
  PropertyPages pages;
  pages.push_back(std::make_unique<COptionDirectoryPage>(*this, file_center_.GetDirectory(), move_folder));
  pages.push_back(std::make_unique<COptionPlotClrPage>(colors_));
  return pages;
}

std::unique_ptr<MainWindow> CRecorderApp::CreateMainFrame() {
  file_center_.LoadDirectory(GetSettings());
  centre_.files().LoadDirectories(GetSettings());
  centre_.files().Rescan();
  colors_.LoadSettings(GetSettings());
  auto frame = std::make_unique<CMainFrame>(*this);
  converter_.SetParentWindow(frame.get());
  return frame;
}

}  // namespace korvane::recorder
