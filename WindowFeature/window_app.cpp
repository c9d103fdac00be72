#include "WindowFeature/window_app.h"

#include "WindowFeature/main_frame.h"
#include "shell/suite_programs.h"

namespace korvane::window {

ProgramInfo CWindowApp::Describe() {
  return {.name = "window",
          .title = CMainFrame::tr("Window Feature"),
          .window_class = SuiteWindowClass("window"),
          .about_command = CMainFrame::tr("&About Window Feature"),
          .about_caption = CMainFrame::tr("About Window Feature")};
}

std::unique_ptr<MainWindow> CWindowApp::CreateMainFrame() { return std::make_unique<CMainFrame>(*this, colors_); }

}  // namespace korvane::window
