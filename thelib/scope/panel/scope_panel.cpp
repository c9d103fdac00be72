#include "scope/panel/scope_panel.h"

#include <fmt/format.h>

#include <algorithm>

#include "device/board/board_claims.h"
#include "device/stored_values.h"
#include "scope/hub/basic_hub.h"

namespace korvane {
namespace {

constexpr int kFirstVersionWithCalibration = 3;
constexpr std::uint32_t kNsPerMs = 1'000'000;

bool IsBetween(TriggerStyle style) {
  return style == TriggerStyle::kPositivePulseBetween || style == TriggerStyle::kNegativePulseBetween;
}

}  // namespace

PulseWidthUse PulseWidthsOf(TriggerStyle style) {
  using enum TriggerStyle;
  const bool between = IsBetween(style);
  return {.down = between || style == kPositivePulseShorter || style == kNegativePulseShorter,
          .up = between || style == kPositivePulseLonger || style == kNegativePulseLonger};
}

BasicSbqUsbWave* ScopePanel::board() const { return hub_.device_source(); }

bool ScopePanel::HasBoard() const { return board() != nullptr; }

int ScopePanel::ChannelCount() const { return board() ? board()->section().channel_count : 0; }

bool ScopePanel::HasCoupling() const { return board() && board()->section().has_coupling; }

bool ScopePanel::HasCalibration() const {
  return board() && board()->info().header.version >= kFirstVersionWithCalibration;
}

bool ScopePanel::IsChannelOn(int channel) const { return board() && board()->IsChannelOn(channel); }

bool ScopePanel::IsRunning() const { return hub_.IsBoardOn(); }

std::vector<std::string> ScopePanel::OpenChannel(int channel) {
  std::vector<std::string> messages;
  BasicSbqUsbWave* const source = board();
  if (!source) return {std::string(kOpenFailedText)};
  // The second channel joins a board that the first has claimed already.
  if (!IsRunning()) {
    if (const Status free = CheckSamplePipeFree(source->device(), BoardPart::kScope); !free) {
      messages.push_back(free.Message());
    }
  }
  if (messages.empty() && source->OpenChannel(channel)) return {};
  messages.emplace_back(kOpenFailedText);
  return messages;
}

void ScopePanel::CloseChannel(int channel) {
  if (board()) board()->CloseChannel(channel);
}

Subscription ScopePanel::OnChannelsStopped(std::function<void()> on_stopped) {
  return hub_.OnBoardChannelsStopped(std::move(on_stopped));
}

// A lost board says so before its source tells that the channels stopped.
bool ScopePanel::IsBoardStillThere() const { return !hub_.IsClosing() && board() && board()->device().IsReady(); }

ChannelAdjustment ScopePanel::adjustment(int channel) const {
  return board() ? board()->adjustment(channel) : ChannelAdjustment{};
}

namespace {

template <class T>
void Adjust(BasicSbqUsbWave* source, int channel, T ChannelAdjustment::*field, T value) {
  if (source) source->Adjust(channel, [&](ChannelAdjustment& adjustment) { adjustment.*field = value; });
}

}  // namespace

void ScopePanel::SetProbe(int channel, int factor) {
  Adjust(board(), channel, &ChannelAdjustment::probe_factor, factor);
}

void ScopePanel::SetCoupling(int channel, bool ac) { Adjust(board(), channel, &ChannelAdjustment::ac_coupled, ac); }

void ScopePanel::SetInvert(int channel, bool invert) { Adjust(board(), channel, &ChannelAdjustment::invert, invert); }

void ScopePanel::SetBias(int channel, double volts) { Adjust(board(), channel, &ChannelAdjustment::bias, volts); }

void ScopePanel::SetZoom(int channel, double zoom) { Adjust(board(), channel, &ChannelAdjustment::zoom, zoom); }

bool ScopePanel::IsSmoothed(int channel) const {
  return (hub_.calculation().settings().smoothing_mask & static_cast<std::uint32_t>(channel)) != 0;
}

void ScopePanel::SetSmoothing(int channel, bool on) { hub_.calculation().SetSmoothing(channel, on); }

std::vector<std::uint32_t> ScopePanel::GetRateTable() const {
  if (!board()) return {};
  const RateTable rates = board()->GetRateTable();
  return {rates.begin(), rates.end()};
}

bool ScopePanel::IsRateFixed() const { return board() && board()->IsRateFixed(); }

void ScopePanel::SetRateFixed(bool fixed) {
  if (board()) board()->SetRateFixed(fixed);
}

std::uint32_t ScopePanel::manual_rate() const { return board() ? board()->manual_rate() : 0; }

void ScopePanel::SetManualRate(std::uint32_t hz) {
  if (board()) board()->SetManualRate(hz);
}

std::uint32_t ScopePanel::interpolation_frequency() const { return board() ? board()->interpolation_frequency() : 0; }

void ScopePanel::SetInterpolationFrequency(std::uint32_t hz) {
  if (board()) board()->SetInterpolationFrequency(hz);
}

InterpolationSettings ScopePanel::interpolation() const { return hub_.calculation().settings().interpolation; }

void ScopePanel::SetInterpolationEnabled(bool on) { hub_.calculation().SetInterpolationEnabled(on); }

void ScopePanel::SetInterpolationMode(InterpolationMode mode) { hub_.calculation().SetInterpolationMode(mode); }

TriggerParaInfo ScopePanel::trigger() const { return board() ? board()->trigger() : TriggerParaInfo{}; }

std::uint32_t ScopePanel::GetTriggerSourceMask() const { return board() ? board()->GetTriggerSourceMask() : 0; }

std::uint32_t ScopePanel::GetTriggerStyleMask() const { return board() ? board()->GetTriggerStyleMask() : 0; }

bool ScopePanel::HasPulseTrigger() const { return board() && board()->HasPulseTrigger(); }

bool ScopePanel::HasTriggerLevel() const { return board() && board()->HasTriggerLevel(); }

bool ScopePanel::HasTriggerFrontPercent() const { return board() && board()->HasTriggerFrontPercent(); }

bool ScopePanel::HasTriggerSensitivity() const { return board() && board()->HasTriggerSensitivity(); }

bool ScopePanel::HasForceTrigger() const { return board() && board()->HasForceTrigger(); }

std::uint32_t ScopePanel::GetMinPulseWidthNs() const { return board() ? board()->GetMinPulseWidthNs() : 0; }

std::uint32_t ScopePanel::GetMaxPulseWidthNs() const { return board() ? board()->GetMaxPulseWidthNs() : 0; }

void ScopePanel::SetTriggerMode(TriggerMode mode) {
  if (board()) board()->SetTriggerMode(mode);
}

void ScopePanel::SetTriggerSource(TriggerSource source) {
  if (board()) board()->SetTriggerSource(source);
}

void ScopePanel::SetTriggerStyle(TriggerStyle style) {
  if (board()) board()->SetTriggerStyle(style);
}

double ScopePanel::SetTriggerLevel(double volts) {
  if (!board()) return volts;
  board()->SetTriggerLevel(volts);
  return board()->trigger().level_volts;
}

std::uint32_t ScopePanel::SetTriggerFrontPercent(std::uint32_t percent) {
  const std::uint32_t held = std::clamp(percent, kLowestFrontPercent, kHighestFrontPercent);
  if (board()) board()->SetTriggerFrontPercent(held);
  return held;
}

double ScopePanel::SetTriggerSensitivity(double divisions) {
  const double held = std::clamp(divisions, 0.0, 1.0);
  if (board()) board()->SetTriggerSensitivity(held);
  return held;
}

std::vector<std::string> ScopePanel::SetTriggerPulseWidths(std::uint32_t down_ns, std::uint32_t up_ns) {
  BasicSbqUsbWave* const source = board();
  if (!source) return {};
  std::vector<std::string> refusals;
  const std::uint32_t lowest = source->GetMinPulseWidthNs();
  const std::uint32_t highest = source->GetMaxPulseWidthNs();
  for (const std::uint32_t ns : {up_ns, down_ns}) {
    if (ns < lowest || ns > highest) {
      refusals.push_back(
          fmt::format("Pulse width must be within the range of [{}ns~{}ms]!", lowest, highest / kNsPerMs));
    }
  }
  if (IsBetween(source->trigger().style) && up_ns < down_ns) {
    refusals.emplace_back("Pulse Up must larger than Pulse Down!");
  }
  if (refusals.empty()) source->SetTriggerPulseWidth(down_ns, up_ns);
  return refusals;
}

void ScopePanel::ForceTrigger() {
  if (board()) board()->ForceTrigger();
}

bool ScopePanel::IsPaused() const { return board() && board()->IsPaused(); }

void ScopePanel::TogglePause() { hub_.TogglePause(); }

void ScopePanel::StartAutoSetup() {
  if (board()) board()->StartAutoSetup();
}

}  // namespace korvane
