#pragma once

#include <filesystem>

#include "scope/hub/basic_hub.h"
#include "scope/views/views_mng.h"

class QWidget;

namespace korvane {
class FileConverMng;
}

namespace korvane::lumet {

/// Lumet's hub: the shared one with the view registry, and the way of a wave file into it. It has no history, demo
/// or serial source.
class SbqMngCenter : public SbqBasicMngCenter {
 public:
  SbqMngCenter(Settings& settings, UsbBrasko& devices, CBasicFileMngCenter& file_center, FileConverMng& converter);
  ~SbqMngCenter() override;

  void LoadSettings() override;
  void SaveSettings() override;

  CSbqViewsMng& views() { return views_; }
  FileConverMng& converter() const { return converter_; }

  /// Sends a wave file down the road of a frame. False after a message that says why not.
  bool OpenFile(const std::filesystem::path& path, bool show_progress);
  /// The same with the refusal of a file that is too long for the views.
  bool OpenWaveFileForAnalysis(const std::filesystem::path& path, QWidget* message_parent);

 private:
  FileConverMng& converter_;
  CSbqViewsMng views_;
};

}  // namespace korvane::lumet
