#include "Lumet/app/manager_hub.h"

#include "scopeui/hub_files.h"

namespace korvane::lumet {

SbqMngCenter::SbqMngCenter(Settings& settings, UsbBrasko& devices, CBasicFileMngCenter& file_center,
                           FileConverMng& converter)
    : SbqBasicMngCenter(settings, devices, file_center),
      converter_(converter),
      views_([this](const std::filesystem::path& reference) {
        const bool loaded = OpenFile(reference, false);
        calculation().Flush();
        return loaded;
      }) {
  // On from the start, and what the user chooses stays when a board comes.
  calculation().SetInterpolationEnabled(true);
  SetInterpolationOnSelect(false);
}

SbqMngCenter::~SbqMngCenter() {
  Close();
  SaveDeviceSettings();
}

void SbqMngCenter::LoadSettings() {
  SbqBasicMngCenter::LoadSettings();
  views_.LoadSettings(settings());
}

void SbqMngCenter::SaveSettings() {
  SbqBasicMngCenter::SaveSettings();
  views_.SaveSettings(settings());
}

bool SbqMngCenter::OpenFile(const std::filesystem::path& path, bool show_progress) {
  return OpenFileIntoHub(converter_, *this, path, show_progress);
}

bool SbqMngCenter::OpenWaveFileForAnalysis(const std::filesystem::path& path, QWidget* message_parent) {
  return OpenFileForAnalysis(converter_, *this, path, message_parent);
}

}  // namespace korvane::lumet
