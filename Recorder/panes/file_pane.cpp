#include "Recorder/panes/file_pane.h"

#include "Recorder/record/record_centre.h"
#include "Recorder/views/record_view.h"
#include "panes/qt_text.h"
#include "shell/export/file_conver_mng.h"
#include "shell/file_dialogs.h"

namespace korvane::recorder {
namespace {

constexpr std::string_view kConvertibleEnding = "osc";

}  // namespace

CJlyFileProperty::CJlyFileProperty(JlyMngCenter& centre, CJlyMultView& view, QWidget* parent)
    : CAbsFileProperty(tr("Data Record"), centre.files(), FileKind::kRecording, parent), centre_(centre), view_(view) {
  RebuildTree();
}

void CJlyFileProperty::LoadFile(const std::filesystem::path& path) { view_.LoadAnalyzeFile(path); }

bool CJlyFileProperty::CanConvert(const std::filesystem::path& path) const {
  return path.native().ends_with(kConvertibleEnding) && !IsInUse(path);
}

void CJlyFileProperty::ConvertFile(const std::filesystem::path& path) {
  const auto target = AskSavePath(this, {.filters = {tr("Excel files (*.csv)"), tr("Wav files (*.wav)")},
                                         .folder = Files().GetMainDirectory(),
                                         .name = PathText(path.filename()).chopped(kConvertibleEnding.size()) + "csv"});
  if (!target) return;
  FileConverMng converter;
  converter.SetParentWindow(this);
  if (converter.ConvertFile({.source = path, .target = *target})) KeepListed(*target);
  Rescan();
}

bool CJlyFileProperty::IsInUse(const std::filesystem::path& path) const {
  return view_.IsShown(path) || (centre_.IsRecording() && centre_.GetRecordPath() == path);
}

}  // namespace korvane::recorder
