#pragma once

#include <functional>
#include <string>
#include <vector>

#include "generator/generator_store.h"

namespace korvane {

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
  bool levels_adjustable = false;
  Level amplitude{2040, {1428, 2668}};
  Level bias{1624, {0, 4096}};

  bool wave_group_enabled() const { return mode == Mode::kStopped || mode == Mode::kOutput; }
  bool sweep_group_enabled() const { return mode == Mode::kStopped || mode == Mode::kSweep; }
  int frequency_decimals() const { return frequency_step_hz == 0.1 ? 1 : 0; }
};

/// What stands behind a generator form: it takes the first board that has a generator, follows the boards' coming and
/// going, and keeps every value within what the board can do. A form calls a setter and then shows GetState() anew.
/// For the UI thread only. Without a board the setters do nothing.
class GeneratorController {
 public:
  /// Runs a task later on the UI thread, unless the controller is gone by then. It is called from another thread.
  using Post = std::function<void(std::function<void()>)>;

  /// `on_board_changed` runs on the UI thread when a board has come or gone, but not for one that is there already.
  GeneratorController(HsfMngCenter& store, Post post, std::function<void()> on_board_changed);

  GeneratorFormState GetState() const;
  double GetMaxFrequencyHz(int wave_index) const;

  /// Lowers the frequency to the waveform's highest.
  void SelectWave(int wave_index);
  void SetFrequency(double hz);
  void SetDutyCycle(int percent);
  void SetAmplitude(int code);
  void SetBias(int code);

  // The failure is the message for a board that cannot be opened.
  Status StartOutput();
  Status StartSweep(const SweepSettings& sweep);
  void Stop();

 private:
  BasicHsfUsbWave* source() const { return store_.source(); }
  void OnDeviceNotice(DeviceEvent event, const std::string& display_name);
  bool Attach(const std::string& display_name);
  Status Start(bool sweep, const std::function<bool()>& start);

  HsfMngCenter& store_;
  const std::function<void()> on_board_changed_;
  bool sweeping_ = false;
  Subscription notices_;
};

}  // namespace korvane
