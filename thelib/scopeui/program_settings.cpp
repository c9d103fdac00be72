#include "scopeui/program_settings.h"

#include "generator/generator_store.h"
#include "plot/plot_colors.h"
#include "scope/hub/basic_hub.h"
#include "scopeui/algorithm_page.h"
#include "shell/application.h"
#include "shell/options/color_page.h"
#include "shell/options/directory_page.h"
#include "wavefile/manager/file_mng.h"

namespace korvane {

void LoadScopeProgram(const ScopeProgramParts& parts) {
  Settings& settings = parts.application.GetSettings();
  parts.file_center.LoadDirectory(settings);
  parts.colors.LoadSettings(settings);
  parts.hub.LoadSettings();
}

void SaveScopeProgram(const ScopeProgramParts& parts) {
  Settings& settings = parts.application.GetSettings();
  parts.file_center.SaveDirectory(settings);
  parts.colors.SaveSettings(settings);
  parts.generator.SaveAndRelease();
  parts.hub.SaveSettings();
}

PropertyPages ScopeOptionPages(const ScopeProgramParts& parts) {
  const auto move_folder = [parts](const std::filesystem::path& directory) {
    parts.file_center.SetDirectory(directory);
    parts.file_center.SaveDirectory(parts.application.GetSettings());  // at once, for Pellan saves its filters there
  };
  PropertyPages pages;
  pages.push_back(
      std::make_unique<COptionDirectoryPage>(parts.application, parts.file_center.GetDirectory(), move_folder));
  pages.push_back(std::make_unique<COptionAlgorithmPage>(parts.hub));
  pages.push_back(std::make_unique<COptionPlotClrPage>(parts.colors));
  return pages;
}

}  // namespace korvane
