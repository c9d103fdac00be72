#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "simulator/input_signal.h"

namespace korvane::simulator {

/// One period of a signal, without its noise, as a table. Working on the period makes its response and the coupling
/// exact in their steady state at any sample rate, and lets the trigger look ahead without sampling.
class Waveform {
 public:
  /// The points of a period.
  static constexpr std::size_t kPoints = 16384;

  /// Cheap when nothing has changed.
  void Set(const Signal& signal, bool ac_coupled);

  const Signal& signal() const { return signal_; }

  /// The volts at evenly spaced phases, and once more those of the first.
  std::span<const double> points() const { return points_; }

  /// The phase in periods, from 0 to below 1.
  double PhaseAt(double seconds) const;
  double VoltsAtPhase(double phase) const {
    const double place = phase * static_cast<double>(kPoints);
    const auto index = static_cast<int>(place);
    return points_[index] + (place - index) * (points_[index + 1] - points_[index]);
  }

 private:
  Signal signal_;
  bool ac_coupled_ = false;
  std::vector<double> points_;
};

}  // namespace korvane::simulator
