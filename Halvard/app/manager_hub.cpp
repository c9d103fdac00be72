#include "Halvard/app/manager_hub.h"

#include <fmt/format.h>

#include "panes/message_box.h"
#include "scopeui/hub_files.h"

namespace korvane::halvard {

SbqMngCenter::SbqMngCenter(Settings& settings, UsbBrasko& devices, CBasicFileMngCenter& file_center,
                           FileConverMng& converter)
    : SbqBasicMngCenter(settings, devices, file_center),
      converter_(converter),
      filter_files_(file_center),
      views_([this](const std::filesystem::path& reference) {
        const bool loaded = OpenFile(reference, false);
        calculation().Flush();
        return loaded;
      }),
      recordings_(recorder().OnFinished([this](const Status&) { notices_.files_written.Notify(); })),
      serial_source_(devices.buses().serial, FrameCallback()) {}

SbqMngCenter::~SbqMngCenter() {
  SbqMngCenter::Close();
  SaveDeviceSettings();
}

void SbqMngCenter::LoadSettings() {
  SbqBasicMngCenter::LoadSettings();
  filter_files_.LoadFolders(settings());
  filter_files_.Rescan();
  views_.LoadSettings(settings());
}

void SbqMngCenter::SaveSettings() {
  SbqBasicMngCenter::SaveSettings();
  filter_files_.SaveFolders(settings());
  views_.SaveSettings(settings());
}

void SbqMngCenter::SetMeasureSettings(const MeasureSettings& settings) {
  SbqBasicMngCenter::SetMeasureSettings(settings);
  demo_source_.SetMeasureSettings(settings);
  serial_source_.SetMeasureSettings(settings);
}

bool SbqMngCenter::IsLive() const {
  return SbqBasicMngCenter::IsLive() || demo_source_.IsRunning() || serial_source_.IsOpen();
}

void SbqMngCenter::Close() {
  SbqBasicMngCenter::Close();
  demo_source_.StopChannel(kChannel1);
  demo_source_.StopChannel(kChannel2);
  serial_source_.ClosePort();
}

bool SbqMngCenter::OnFrame(WaveUpdateMsg& frame) {
  if (frame.settings_changed) notices_.source_settings_changed.Notify();
  history_.AddFrame(frame);
  return SbqBasicMngCenter::OnFrame(frame);
}

bool SbqMngCenter::OpenFile(const std::filesystem::path& path, bool show_progress) {
  return OpenFileIntoHub(converter_, *this, path, show_progress);
}

bool SbqMngCenter::OpenWaveFileForAnalysis(const std::filesystem::path& path, QWidget* message_parent) {
  return ReportFailure(message_parent, CheckSourcesOff()) &&
         OpenFileForAnalysis(converter_, *this, path, message_parent);
}

Status SbqMngCenter::CheckSourcesOff() const {
  const auto refusal = [](std::string_view source, std::string_view advice) {
    return Status::Failure(fmt::format("Turn off {} of \"Oscilloscope\", than try again!{}", source, advice));
  };
  constexpr std::string_view kCloseChannels = "\r\n\"Properties Set\"->\"CH1,CH2\"  Click Close";
  if (demo_source_.IsRunning()) return refusal("emulation model", kCloseChannels);
  if (IsBoardOn()) return refusal("the USB device", kCloseChannels);
  if (serial_source_.IsOpen()) return refusal("the serial port capture", "");
  return {};
}

}  // namespace korvane::halvard
