#include "Logic/panes/logic_file_pane.h"

#include "Logic/hub/logic_hub.h"

namespace korvane::logic {

CLogicFileProperty::CLogicFileProperty(LogicMngCenter& hub, QWidget* parent)
    : CAbsFileProperty(tr("Data Record"), hub.files(), FileKind::kRecording, parent), hub_(hub) {
  setObjectName("file_pane");
  RebuildTree();
}

void CLogicFileProperty::LoadFile(const std::filesystem::path& path) { hub_.OpenFile(path); }

bool CLogicFileProperty::IsInUse(const std::filesystem::path& path) const {
  return hub_.captures().Contains(path.string());
}

}  // namespace korvane::logic
