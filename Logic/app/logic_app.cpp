#include "Logic/app/logic_app.h"

#include "Logic/app/main_frame.h"
#include "shell/options/directory_page.h"
#include "shell/suite_programs.h"

namespace korvane::logic {

ProgramInfo CLogicApp::Describe() {
  return {.name = "Logic",
          .title = CMainFrame::tr("Logic Analyzer"),
          .window_class = SuiteWindowClass("Logic"),
          .instances = ProgramInfo::Instances::kOne,
          .about_command = CMainFrame::tr("&About Logic Analyzer"),
          .about_caption = CMainFrame::tr("About Logic Analyzer"),
          .guide = "Logic User Guide.pdf"};
}

CLogicApp::CLogicApp(std::optional<Buses> buses, BoardTiming timing)
    : BoardApplication(Describe(), {}, {std::move(buses), timing}) {}

CLogicApp::~CLogicApp() { SaveAtExit(); }

void CLogicApp::SaveSettings() { hub_.SaveSettings(GetSettings()); }

PropertyPages CLogicApp::CreateOptionPages() {
  PropertyPages pages;
  pages.push_back(std::make_unique<COptionDirectoryPage>(*this, hub_.files().GetMainDirectory(),
                                                         [this](const std::filesystem::path& directory) {
                                                           hub_.files().SetMainDirectory(directory);
                                                           hub_.SaveSettings(GetSettings());
                                                         }));
  return pages;
}

std::unique_ptr<MainWindow> CLogicApp::CreateMainFrame() {
  hub_.LoadSettings(GetSettings());
  auto frame = std::make_unique<CMainFrame>(*this);
  converter_.SetParentWindow(frame.get());
  hub_.SetParentWindow(frame.get());
  return frame;
}

}  // namespace korvane::logic
