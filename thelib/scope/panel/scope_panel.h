#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/pipeline/calculation_settings.h"
#include "platform/status.h"
#include "platform/subscription.h"
#include "wave/channel_adjustment.h"
#include "wave/trigger.h"

namespace korvane {

class BasicSbqUsbWave;
class SbqBasicMngCenter;

/// What the user is told when the board's source has ended a run itself.
inline constexpr std::string_view kBoardSentNoSamplesText =
    "The board sent no samples for too long, and its channels were turned off.";

/// Which pulse widths a trigger style compares with.
struct PulseWidthUse {
  bool down = false;  ///< The pulse is shorter than this.
  bool up = false;    ///< The pulse is longer than this.

  bool operator==(const PulseWidthUse&) const = default;
};

/// What a trigger style needs of the pulse widths; nothing for an edge.
PulseWidthUse PulseWidthsOf(TriggerStyle style);

/// The oscilloscope of the board that the hub uses, as a front panel sees it: its channels with the checks before
/// they go on, each channel's adjustments, the sample rates, the interpolation and the trigger with its rules. The
/// professional edition's grid and the knob edition's panel are two faces of it, and neither touches the board's source
/// itself.
///
/// It follows the hub's board from call to call: without one every reading gives its default and every setter does
/// nothing, also while a handler of the panel shows a message and the board is unplugged meanwhile. For the UI thread.
class ScopePanel {
 public:
  explicit ScopePanel(SbqBasicMngCenter& hub) : hub_(hub) {}
  ScopePanel(const ScopePanel&) = delete;
  ScopePanel& operator=(const ScopePanel&) = delete;

  bool HasBoard() const;
  /// What the board offers: one or two channels, switchable coupling, calibration.
  int ChannelCount() const;
  bool HasCoupling() const;
  bool HasCalibration() const;

  // Channels. A channel is 1 or 2.

  bool IsChannelOn(int channel) const;
  /// Whether a channel is on, paused or not.
  bool IsRunning() const;
  /// Switches a channel on. Empty when it went on; else what the user is told, one message after the other.
  [[nodiscard]] std::vector<std::string> OpenChannel(int channel);
  void CloseChannel(int channel);
  /// `on_stopped` runs, on any thread, whenever channels of the board have gone off, also when the source ended the run
  /// itself or lost its board: what shows a channel as on follows IsChannelOn from there.
  Subscription OnChannelsStopped(std::function<void()> on_stopped);
  /// Whether the board is still there and the program not closing. A channel that went off meanwhile without being
  /// closed here was ended by the board's source, which gives a run up after too many lost blocks.
  bool IsBoardStillThere() const;

  // What the user has set for a channel.

  ChannelAdjustment adjustment(int channel) const;
  void SetProbe(int channel, int factor);
  /// Reaches a running board at once.
  void SetCoupling(int channel, bool ac);
  void SetInvert(int channel, bool invert);
  void SetBias(int channel, double volts);
  void SetZoom(int channel, double zoom);
  /// Smoothing is the calculation's, and also applies without a board.
  bool IsSmoothed(int channel) const;
  void SetSmoothing(int channel, bool on);

  // Sample rates and interpolation.

  /// Ascending.
  std::vector<std::uint32_t> GetRateTable() const;
  bool IsRateFixed() const;
  void SetRateFixed(bool fixed);
  std::uint32_t manual_rate() const;
  void SetManualRate(std::uint32_t hz);
  /// A signal of this frequency or more is interpolated.
  std::uint32_t interpolation_frequency() const;
  void SetInterpolationFrequency(std::uint32_t hz);
  /// The calculation's; these also apply without a board.
  InterpolationSettings interpolation() const;
  void SetInterpolationEnabled(bool on);
  void SetInterpolationMode(InterpolationMode mode);

  // The trigger.

  TriggerParaInfo trigger() const;
  /// Masks of the codes that the board offers.
  std::uint32_t GetTriggerSourceMask() const;
  std::uint32_t GetTriggerStyleMask() const;
  bool HasPulseTrigger() const;
  bool HasTriggerLevel() const;
  bool HasTriggerFrontPercent() const;
  bool HasTriggerSensitivity() const;
  bool HasForceTrigger() const;
  std::uint32_t GetMinPulseWidthNs() const;
  std::uint32_t GetMaxPulseWidthNs() const;

  void SetTriggerMode(TriggerMode mode);
  void SetTriggerSource(TriggerSource source);
  void SetTriggerStyle(TriggerStyle style);
  /// Held within what the trigger channel reaches; the answer is the level held, or `volts` without a board.
  double SetTriggerLevel(double volts);
  /// Held within kLowestFrontPercent..kHighestFrontPercent; the answer is the value held.
  std::uint32_t SetTriggerFrontPercent(std::uint32_t percent);
  /// In divisions, held within 0..1; the answer is the value held.
  double SetTriggerSensitivity(double divisions);
  /// Each width must lie within what the board takes, and a style between two widths needs them in order. Empty when
  /// the board took them; else what the user is told, one message after the other, and the board's widths stay.
  [[nodiscard]] std::vector<std::string> SetTriggerPulseWidths(std::uint32_t down_ns, std::uint32_t up_ns);
  void ForceTrigger();

  // Acquisition.

  bool IsPaused() const;
  void TogglePause();
  /// Finds ranges, rate and trigger for the signal.
  void StartAutoSetup();

 private:
  BasicSbqUsbWave* board() const;

  SbqBasicMngCenter& hub_;
};

}  // namespace korvane
