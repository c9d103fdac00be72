#include "Halvard/panes/files/wave_file_pane.h"

#include "Halvard/app/manager_hub.h"
#include "panes/qt_text.h"
#include "shell/export/file_conver_mng.h"
#include "shell/file_dialogs.h"

namespace korvane::halvard {
namespace {

constexpr std::string_view kConvertibleEnding = "osc";

}  // namespace

CSbqFileProperty::CSbqFileProperty(SbqMngCenter& hub, QWidget* parent)
    : CAbsFileProperty(tr("Data Record"), hub.wave_files(), FileKind::kRecording, parent),
      hub_(hub),
      written_files_(hub.notices().files_written.Subscribe([this] { RequestRescan(); })),
      dropped_files_(hub.notices().files_dropped.Subscribe([this](const auto& paths) { ListAndLoadFiles(paths); })) {
  RebuildTree();
}

void CSbqFileProperty::LoadFile(const std::filesystem::path& path) { hub_.OpenWaveFileForAnalysis(path, this); }

bool CSbqFileProperty::CanConvert(const std::filesystem::path& path) const {
  return path.native().ends_with(kConvertibleEnding);
}

void CSbqFileProperty::ConvertFile(const std::filesystem::path& path) {
  const auto target = AskSavePath(this, {.filters = {tr("Excel files (*.csv)"), tr("Wav files (*.wav)")},
                                         .title = tr("保存"),
                                         .folder = Files().GetMainDirectory(),
                                         .name = PathText(path.filename()).chopped(kConvertibleEnding.size()) + "csv"});
  if (!target) return;
  if (hub_.converter().ConvertFile({.source = path, .target = *target})) KeepListed(*target);
  Rescan();
}

}  // namespace korvane::halvard
