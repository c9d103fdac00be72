#pragma once

#include <span>
#include <vector>

#include "numeric/fft/fft_engine.h"

namespace korvane {

/// Cross-correlation that keeps its work space: repeated calls with one length allocate nothing.
class Correlator {
 public:
  /// out[t] = sum of x[i] * y[i + lag], with lag = t - (x.size() - 1); the places after the last lag are 0.
  /// `out.size()` is a power of two and at least x.size() + y.size() - 1; otherwise a failed check is reported and
  /// `out` is all zeros.
  void Correlate(std::span<const double> x, std::span<const double> y, std::span<double> out);

 private:
  FftEngine engine_;
  std::vector<double> x_re_, x_im_, y_re_, y_im_;
};

/// Correlator::Correlate() for a single use.
void cross_correlate_fft(std::span<const double> x, std::span<const double> y, std::span<double> out);

}  // namespace korvane
