#include "simulator/input_signal.h"

namespace korvane::simulator {

std::complex<double> Response::At(double hz) const {
  using namespace std::complex_literals;
  switch (filter) {
    case Filter::kNone: return 1;
    case Filter::kLowPass: return 1.0 / (1.0 + 1i * hz / corner_hz);
    case Filter::kHighPass: return 1i * hz / corner_hz / (1.0 + 1i * hz / corner_hz);
    case Filter::kBandPass: {
      const double ratio = hz / corner_hz;
      return 1i * ratio / q / (1.0 - ratio * ratio + 1i * ratio / q);
    }
    case Filter::kAttenuator: return gain;
  }
  return 1;
}

}  // namespace korvane::simulator
