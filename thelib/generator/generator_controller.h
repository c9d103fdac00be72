#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "device/board/board_binder.h"
#include "generator/generator_store.h"

namespace korvane {

/// From `low` to `high`, both included.
struct HertzRange {
  std::uint32_t low = 0;
  std::uint32_t high = std::numeric_limits<std::uint32_t>::max();

  bool operator==(const HertzRange&) const = default;
  std::uint32_t Clamp(std::uint32_t value) const { return value < low ? low : value > high ? high : value; }
};

/// What the fields of a sweep may hold.
struct SweepLimits {
  HertzRange start_hz{};
  HertzRange stop_hz{};
  HertzRange step_hz{};
  HertzRange step_time{};  ///< In units of 100 ms.

  bool operator==(const SweepLimits&) const = default;
};

/// Where the generator forms of the two editions differ.
struct GeneratorOptions {
  CodeRange duty_percent = kDutyCycleRange;
  CodeRange sweep_duty_percent{0, 100};
  /// The limits of a sweep of a waveform whose highest frequency is `max_hz`. Unset: any whole number.
  std::function<SweepLimits(double max_hz)> sweep_limits;
  /// Whether the frequency field takes only entries from the frequency step up to the waveform's highest frequency.
  /// Otherwise it takes any, and SetFrequency lowers what is too high.
  bool limits_frequency = false;
  /// Whether a running sweep also locks its own fields, and the output's duty goes with the output's fields.
  bool locks_running_sweep = false;
  /// The amplitude's range until a board gives its own.
  CodeRange first_amplitude_range{1428, 2668};
};

/// All that a generator form shows. Waveforms are indexes into `kGeneratorWaves`.
struct GeneratorFormState {
  enum class Mode { kNoBoard, kStopped, kOutput, kSweep };

  /// Amplitude or bias, as a code.
  struct Level {
    int value;
    CodeRange range;
  };

  Mode mode = Mode::kNoBoard;
  std::vector<int> waves{};  ///< What the board offers, in its order.
  int wave_index = 0;
  double frequency_hz = 1000;
  double max_frequency_hz = 0;  ///< Of the chosen waveform.
  double frequency_step_hz = 1;
  int duty_percent = 50;
  bool duty_adjustable = false;  ///< The waveform is a square, and the board can change its duty cycle.
  SweepSettings sweep{};
  SweepLimits sweep_limits{};  ///< For the sweep's waveform.
  bool levels_adjustable = false;
  Level amplitude{2040, {}};  ///< Without a board, in the options' first range.
  Level bias{1624, {0, 4096}};

  // What the form enables. The duty is enabled where `duty_adjustable` and this say so.
  bool wave_group_enabled() const { return mode == Mode::kStopped || mode == Mode::kOutput; }
  bool sweep_group_enabled() const { return mode == Mode::kStopped || mode == Mode::kSweep; }
  bool duty_enabled = false;
  bool sweep_fields_enabled = false;  ///< The sweep's fields, without its switch.

  int frequency_decimals() const { return frequency_step_hz == 0.1 ? 1 : 0; }
};

/// What stands behind a generator form: it takes the first board that has a generator, follows the boards' coming and
/// going, and keeps every value within what the board and the options allow. A form calls a setter and then shows
/// GetState() anew. For the UI thread only. Without a board the setters do nothing.
class GeneratorController {
 public:
  using Post = BoardBinder::Post;
  /// Takes into the controller what the user has typed into the form and not yet confirmed. False when a field refuses
  /// its text, after telling the user why; then nothing starts.
  using CommitFields = std::function<bool()>;

  /// `on_board_changed` runs on the UI thread when a board has come or gone, but not for one that is there already.
  GeneratorController(HsfMngCenter& store, const Post& post, std::function<void()> on_board_changed,
                      GeneratorOptions options = {});

  const GeneratorOptions& options() const { return options_; }
  GeneratorFormState GetState() const;
  double GetMaxFrequencyHz(int wave_index) const;
  SweepLimits GetSweepLimits(int wave_index) const;

  /// Lowers the frequency to the waveform's highest.
  void SelectWave(int wave_index);
  void SetFrequency(double hz);
  void SetDutyCycle(int percent);
  void SetAmplitude(int code);
  void SetBias(int code);
  /// Stores the values of a sweep that has not started, brought within the limits of its waveform.
  void SetSweep(const SweepSettings& sweep);

  // The failure is the message for a board that cannot be opened. Neither starts while the generator runs.
  Status StartOutput(const CommitFields& commit = {});
  /// Starts the sweep that `SetSweep` holds.
  Status StartSweep(const CommitFields& commit = {});
  Status StartSweep(const SweepSettings& sweep);
  void Stop();

 private:
  BasicHsfUsbWave* source() const { return store_.source(); }
  Status Start(bool sweep, const CommitFields& commit, const std::function<bool()>& start);

  HsfMngCenter& store_;
  const GeneratorOptions options_;
  bool sweeping_ = false;
  BoardBinder binder_;
};

}  // namespace korvane
