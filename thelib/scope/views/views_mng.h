#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "dsp/pipeline/calculation_record.h"
#include "scope/views/basic_views_mng.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {

/// What the view manager needs of a waveform window.
class WaveWindow {
 public:
  virtual bool IsActive() const = 0;
  virtual WaveMng& store() = 0;
  virtual void ShiftReference(double ns) = 0;
  /// Asks for a name and saves one of its traces as a reference file.
  virtual void ExportReference() = 0;

 protected:
  ~WaveWindow() = default;
};

/// The settings that apply to all windows at once: the math channel, the probes and the reference wave.
/// For the UI thread only.
class CSbqViewsMng : public CSbqBasicViewsMng {
 public:
  /// Returns when the file's frame has reached the windows, or false after telling the user why it has not.
  using ReferenceLoader = std::function<bool(const std::filesystem::path&)>;

  explicit CSbqViewsMng(ReferenceLoader load_reference) : load_reference_(std::move(load_reference)) {}

  /// `on_changed` runs after every change of the math channel, a probe, the trigger level, the reference's showing or
  /// its file.
  Subscription OnTracesChanged(std::function<void()> on_changed) { return changes_.Subscribe(std::move(on_changed)); }
  /// Lists a window until the handle is gone. The window is ready for a reference that is being shown, and gets it.
  Subscription AddWaveWindow(WaveWindow& window);

  // The math channel. Its switch concerns the waveform windows only.

  bool IsMathOn() const { return math_on_; }
  const SourceKey& GetMathKey() const { return math_key_; }
  void SetMathOn(bool on) { Change(math_on_, on); }
  void SetMathOperation(SbqSourceKind operation) { Change(math_key_.kind, operation); }
  void SetMathOperandA(int channel) { Change(math_key_.channel, channel); }
  void SetMathOperandB(int channel) { Change(math_key_.operand, channel); }
  /// The signal that a trace stands for.
  SourceKey KeyOf(WaveTrace trace) const;

  // Probes and trigger.

  int GetProbe(WaveTrace trace) const { return probes_[trace]; }
  void SetProbeCh1(int factor) { Change(probes_[WaveTrace::kCh1], factor); }
  void SetProbeCh2(int factor) { Change(probes_[WaveTrace::kCh2], factor); }
  void SetProbeMath(int factor) { Change(probes_[WaveTrace::kMath], factor); }
  /// Sets the trigger level that the waveform windows show.
  void SetViewsTimeValue(double level_volts) { Change(trigger_level_, level_volts); }
  double GetTriggerLevel() const { return trigger_level_; }

  // The reference wave.

  bool IsReferenceShown() const { return reference_shown_; }
  const std::filesystem::path& GetRefFileName() const { return reference_file_; }
  /// Loads the file at once while the reference is shown. A file that cannot be loaded then is not taken.
  void SetRefFileName(const std::filesystem::path& path);
  /// The reference stays hidden when its file cannot be loaded.
  void ShowReference();
  void HideReference() { Change(reference_shown_, false); }
  /// In nanoseconds; nothing while no window has it.
  std::optional<TrackRange> GetRefTrackXRange() const;
  /// `step` counts as for ReferenceStepNs.
  void ShiftRefLeft(int step);
  void ShiftRefRight(int step);

  /// Whether the window that ExportReference would use has anything to save.
  bool AnyWaveViewHasTracks() const;
  /// Of the active waveform window, or else the first.
  void ExportReference();

 private:
  template <typename T>
  void Change(T& setting, T value) {
    if (std::exchange(setting, value) != value) changes_.Notify();
  }
  WaveWindow* WindowToExport() const;
  bool LoadReference(const std::filesystem::path& path);
  void ShiftReference(double ns);

  const ReferenceLoader load_reference_;
  bool math_on_ = false;
  SourceKey math_key_{SbqSourceKind::kSum, kChannel1, kChannel2};
  PerWaveTrace<int> probes_{{1, 1, 1, 1}};
  double trigger_level_ = 0;
  bool reference_shown_ = false;
  std::filesystem::path reference_file_;
  double reference_shift_ns_ = 0;
  std::vector<WaveWindow*> windows_;
  CallbackList<> changes_;
};

}  // namespace korvane
