#include "numeric/convol/correlation.h"

#include <algorithm>
#include <bit>

#include "platform/assertion.h"

namespace korvane {

void Correlator::Correlate(std::span<const double> x, std::span<const double> y, std::span<double> out) {
  std::ranges::fill(out, 0.0);
  if (x.empty() || y.empty()) return;
  const std::size_t lags = x.size() + y.size() - 1;
  if (!KORVANE_CHECK(std::has_single_bit(out.size()) && out.size() >= lags)) return;
  const std::size_t bins = out.size() / 2 + 1;
  for (auto* part : {&x_re_, &x_im_, &y_re_, &y_im_}) part->resize(bins);

  // `out` serves as the padded input: first x, then y delayed so that the most negative lag comes out at index 0.
  std::ranges::copy(x, out.begin());
  engine_.Forward(out, x_re_, x_im_);
  std::ranges::copy(y, std::fill_n(out.begin(), x.size() - 1, 0.0));
  engine_.Forward(out, y_re_, y_im_);

  for (std::size_t k = 0; k < bins; ++k) {
    const double re = x_re_[k], im = x_im_[k];
    x_re_[k] = re * y_re_[k] + im * y_im_[k];
    x_im_[k] = re * y_im_[k] - im * y_re_[k];
  }
  engine_.Inverse(x_re_, x_im_, out);
  std::ranges::fill(out.subspan(lags), 0.0);
}

void cross_correlate_fft(std::span<const double> x, std::span<const double> y, std::span<double> out) {
  Correlator().Correlate(x, y, out);
}

}  // namespace korvane
