#include "scope/hub/basic_hub.h"

#include <algorithm>

#include "device/sources/factories.h"
#include "device/stored_values.h"
#include "scope/hub/board_settings.h"

namespace korvane {
namespace {

constexpr std::string_view kEnhancedDetectorName = "FreqEnhancementAlgorithm";
constexpr std::string_view kMinVoltsName = "FreqNormalMinV";
constexpr std::string_view kMinCodesName = "FreqNormalAdc";
constexpr std::string_view kSensitivityName = "FreqNormalSensitivity";
constexpr std::string_view kStartCountName = "NeichaStartCount";

}  // namespace

SbqBasicMngCenter::SbqBasicMngCenter(Settings& settings, UsbBrasko& devices, CBasicFileMngCenter& file_center)
    : settings_(settings), devices_(devices), wave_files_(file_center) {}

SbqBasicMngCenter::~SbqBasicMngCenter() {
  closing_ = true;
  SaveDeviceSettings();
}

void SbqBasicMngCenter::LoadSettings() {
  wave_files_.LoadFolders(settings_);
  wave_files_.Rescan();

  const CalculationSettings held = calculation_.settings();
  const MeasureSettings& measure = held.measure;
  SetMeasureSettings(
      {.enhanced_detector = settings_.GetInt(kEnhancedDetectorName, measure.enhanced_detector) != 0,
       .sensitivity = std::clamp(ReadScaled(settings_, kSensitivityName, measure.sensitivity, kMillionths),
                                 kLowestSensitivity, kHighestSensitivity),
       .min_amplitude_codes = settings_.GetInt(kMinCodesName, measure.min_amplitude_codes),
       .min_amplitude_volts = ReadScaled(settings_, kMinVoltsName, measure.min_amplitude_volts, kMillionths)});
  calculation_.SetInterpolationStartCount(
      settings_.GetInt(kStartCountName, held.interpolation.start_count, 1, kHighestStartCount));
}

void SbqBasicMngCenter::SaveSettings() {
  wave_files_.SaveFolders(settings_);

  const CalculationSettings held = calculation_.settings();
  settings_.SetBool(kEnhancedDetectorName, held.measure.enhanced_detector);
  WriteScaled(settings_, kMinVoltsName, held.measure.min_amplitude_volts, kMillionths);
  settings_.SetInt(kMinCodesName, held.measure.min_amplitude_codes);
  WriteScaled(settings_, kSensitivityName, held.measure.sensitivity, kMillionths);
  settings_.SetInt(kStartCountName, held.interpolation.start_count);
  SaveDeviceSettings();
}

void SbqBasicMngCenter::SetMeasureSettings(const MeasureSettings& settings) {
  calculation_.SetMeasureSettings(settings);
  if (device_source_) device_source_->SetMeasureSettings(settings);
}

BasicSbqUsbWave* SbqBasicMngCenter::SelectDevice(std::string_view display_name) {
  const auto board = display_name.empty() ? nullptr : devices_.FindDeviceByName(display_name);
  ReleaseSource();
  if (auto source = CreateSbqUsbWave(board, FrameCallback())) {
    source->SetDisplayQuery([this]() -> std::optional<DisplayRange> {
      bool hold = false;
      hold_requests_.Notify(hold);
      // A source that is held over its frame follows the display only once the frame is through.
      if (hold || IsClosing()) return std::nullopt;
      return calculation_.DisplayRangeNow();
    });
    source->SetMeasureSettings(GetMeasureSettings());
    LoadBoardSettings(settings_, source->GetDevDisplayName(), *source);
    ExchangeSource(std::move(source));
    // A board samples at rates that leave few points for a fast signal.
    if (interpolation_on_select_) calculation_.SetInterpolationEnabled(true);
  }
  source_notices_.Notify();
  return device_source();
}

void SbqBasicMngCenter::SaveDeviceSettings() {
  if (ReleaseSource()) source_notices_.Notify();
}

bool SbqBasicMngCenter::ReleaseSource() {
  // The source goes outside the lock: its end waits for the calculation thread, which may want to pause it.
  const auto source = ExchangeSource(nullptr);
  if (source) SaveBoardSettings(settings_, source->GetDevDisplayName(), *source);
  return source != nullptr;
}

std::unique_ptr<BasicSbqUsbWave> SbqBasicMngCenter::ExchangeSource(std::unique_ptr<BasicSbqUsbWave> source) {
  const std::lock_guard lock(source_mutex_);
  ++source_changes_;
  return std::exchange(device_source_, std::move(source));
}

bool SbqBasicMngCenter::IsBoardOn() const {
  return device_source_ && (device_source_->IsChannelOn(kChannel1) || device_source_->IsChannelOn(kChannel2));
}

bool SbqBasicMngCenter::IsLive() const { return IsBoardOn() && !device_source_->IsPaused(); }

void SbqBasicMngCenter::TogglePause() {
  if (device_source_) device_source_->TogglePause();
}

void SbqBasicMngCenter::SetPaused(bool paused) {
  const std::lock_guard lock(source_mutex_);
  if (device_source_) device_source_->SetPaused(paused);
}

Subscription SbqBasicMngCenter::PauseForNow() {
  if (!SbqBasicMngCenter::IsLive()) return {};
  SetPaused(true);
  return Subscription([this, changes = source_changes_] {
    if (changes == source_changes_) SetPaused(false);
  });
}

Subscription SbqBasicMngCenter::HoldSourceWhile(std::function<bool()> needed) {
  return hold_requests_.Subscribe([needed = std::move(needed)](bool& hold) { hold = hold || needed(); });
}

bool SbqBasicMngCenter::OnFrame(WaveUpdateMsg& frame) {
  if (frame.source_kind == SourceKind::kBoard &&
      std::ranges::any_of(frame.channels,
                          [](const WaveChannelInfo& channel) { return channel.status == ChannelStatus::kStopped; })) {
    channel_stops_.Notify();
  }
  recorder_.RecordFrame(frame);
  bool hold = false;
  hold_requests_.Notify(hold);
  calculation_.PostFrame(frame);
  if (hold) calculation_.Flush();
  return true;
}

void SbqBasicMngCenter::Close() {
  closing_ = true;
  if (!device_source_) return;
  device_source_->CloseChannel1();
  device_source_->CloseChannel2();
}

}  // namespace korvane
