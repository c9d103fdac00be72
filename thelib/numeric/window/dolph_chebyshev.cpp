#include "numeric/window/dolph_chebyshev.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "numeric/fft/fft_engine.h"
#include "numeric/special_functions.h"

namespace korvane {

// The window's spectrum is T_degree(x0 cos(w / 2)), delayed by half the degree. Any grid with at least as many points
// as the window has samples determines it, so we take the next power of two.
void FillDolphChebyshev(double attenuation_db, std::span<double> out) {
  const std::size_t degree = out.size() - 1;
  const std::size_t grid = std::bit_ceil(out.size());
  const double step = std::numbers::pi / static_cast<double>(grid);
  const double spread = hyper_acosh(std::pow(10.0, attenuation_db / 20)) / static_cast<double>(degree);
  const double x0_excess = 2 * std::pow(std::sinh(spread / 2), 2);  // x0 - 1

  std::vector<double> re(grid / 2 + 1), im(grid / 2 + 1), samples(grid);
  for (std::size_t k = 0; k < re.size(); ++k) {
    const double cosine_deficit = 2 * std::pow(std::sin(step * static_cast<double>(k) / 2), 2);  // 1 - cos(w / 2)
    const double value = ChebyshevNearOne(static_cast<int>(degree), x0_excess * (1 - cosine_deficit) - cosine_deficit);
    const double delay = step * static_cast<double>(k * degree % (2 * grid));
    re[k] = value * std::cos(delay);
    im[k] = -value * std::sin(delay);
  }
  FftEngine().Inverse(re, im, samples);

  // With little attenuation the two ends tower over the centre.
  const double peak = std::max(samples[degree / 2], samples[0]);
  for (std::size_t i = 0; i <= degree / 2; ++i) out[i] = out[degree - i] = samples[i] / peak;
}

}  // namespace korvane
