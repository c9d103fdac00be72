#include "scopeui/hub_files.h"

#include "panes/message_box.h"
#include "scope/hub/analysis_file.h"
#include "scope/hub/basic_hub.h"
#include "shell/export/file_conver_mng.h"

namespace korvane {

bool OpenFileIntoHub(FileConverMng& converter, SbqBasicMngCenter& hub, const std::filesystem::path& path,
                     bool show_progress) {
  return converter.LoadFrame(path, hub.FrameCallback(), show_progress, hub.GetMeasureSettings());
}

bool OpenFileForAnalysis(FileConverMng& converter, SbqBasicMngCenter& hub, const std::filesystem::path& path,
                         QWidget* message_parent) {
  return ReportFailure(message_parent, CheckFileForAnalysis(path)) && OpenFileIntoHub(converter, hub, path, true);
}

}  // namespace korvane
