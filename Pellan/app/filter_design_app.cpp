#include "Pellan/app/filter_design_app.h"

#include "Pellan/app/main_frame.h"
#include "shell/product.h"
#include "shell/suite_programs.h"

namespace korvane::pellan {
namespace {

constexpr char kVersionKey[] = "version";
constexpr int kOfferedSkins = 4;

}  // namespace

ProgramInfo CFilterDesignApp::Describe() {
  return {.name = "Pellan",
          .title = "Pellan",
          .window_class = SuiteWindowClass("Pellan"),
          .skin_count = kOfferedSkins,
          .default_skin = Skin::kSilver,
          .about_command = CMainFrame::tr("&About Pellan"),
          .about_caption = CMainFrame::tr("About Pellan"),
          .guide = "Pellan User Guide.pdf"};
}

void CFilterDesignApp::LoadVersionSetting() {
  if (GetSettings().GetText(kVersionKey).empty()) GetSettings().SetText(kVersionKey, product::kVersion);
}

std::unique_ptr<MainWindow> CFilterDesignApp::CreateMainFrame() {
  LoadVersionSetting();
  return std::make_unique<CMainFrame>(*this, colors_);
}

}  // namespace korvane::pellan
