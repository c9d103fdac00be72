#pragma once

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "dsp/pipeline/calculation_manager.h"
#include "scope/views/shared_axes.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {

constexpr double DurationNs(std::uint64_t samples, std::uint64_t sample_rate) {
  return static_cast<double>(samples) * 1e9 / static_cast<double>(sample_rate);
}

/// What stands between the calculation thread and a plot: the tracks, the read-outs and the axes of one view.
///
/// The public methods are for the UI thread. A model keeps its subscriptions as its last members, so that they end
/// before anything that their callbacks use.
class ViewModel {
 public:
  /// `on_changed` runs on the calculation thread whenever there is something new to show, until the model is gone: once
  /// for all that a frame brings, after the frame's results have all been handed out.
  ViewModel(SbqCalCenterMng& calculation, std::function<void()> on_changed);
  ViewModel(const ViewModel&) = delete;
  ViewModel& operator=(const ViewModel&) = delete;
  virtual ~ViewModel() = default;

  WaveMng& store() { return store_; }
  const WaveMng& store() const { return store_; }

  /// To be called whenever the plot's area or an axis has changed.
  void SetGeometry(const PlotGeometry& geometry);
  /// What the results since the last call have done to the axes, in order. The caller does the same to the plot.
  std::vector<AxisChange> TakeAxisChanges();

 protected:
  /// Whether the track can take another block of that size and rate. If not, it is removed.
  bool KeepTrack(std::string_view name, std::uint64_t length, std::uint64_t sample_rate);
  /// For the callbacks of its consumers and any other thread: there is something new to show.
  void Changed() { calculation_.NoticeAfterResults(on_changed_); }

  SbqCalCenterMng& calculation_;
  const std::function<void()> on_changed_;
  WaveMng store_;
  /// Guards the axes and all that a subclass shares between the threads. Never held while a subscription ends.
  mutable std::mutex mutex_;
  SharedAxes axes_;
};

}  // namespace korvane
