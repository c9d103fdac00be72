#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <vector>

#include "numeric/fft/lanes.h"

namespace korvane {

/// The tables, the work space and the vector code behind FftEngine, for one length.
///
/// The N samples are read as M = N/8 rows of eight. A row counts as four complex numbers, so one complex transform of
/// M rows works on all eight columns at once, with the same factors in every lane and no shuffling. A last pass tells
/// the columns apart by their symmetry and joins them in a radix-8 step, straight into the caller's arrays.
class RealTransform {
 public:
  static constexpr std::size_t kShortest = 64;

  /// `length` is a power of two, at least kShortest.
  explicit RealTransform(std::size_t length);

  /// Writes bins 0 to N/2, times `factor`. The samples are all read before the first bin is written.
  void Run(const double* samples, double* re, double* im, double factor);

 private:
  /// W^k, W^2k and W^3k of a radix-4 butterfly.
  using Twiddles = std::array<std::complex<double>, 3>;

  void RunWide(const double* samples, double* re, double* im, double factor);
  void RunPasses(const double* samples, double* re, double* im, double factor);
  template <std::size_t kLeafSize>
  void TransformLeaves(const double* samples);
  void JoinLeaves();
  void JoinColumns(std::size_t first_bin, double* re, double* im, double factor) const;

  std::size_t rows_;
  std::size_t leaf_size_;
  std::vector<std::size_t> leaf_places_;       ///< Where in `work_` the leaf that starts at each row goes.
  std::vector<Twiddles> join_twiddles_;        ///< For blocks of 4, 16, ... leaves in turn.
  std::vector<double> column_re_, column_im_;  ///< exp(-2 pi j k / N) for k up to M/2.
  std::vector<lanes::Complex> work_;           ///< M rows and the first one again.
};

}  // namespace korvane
