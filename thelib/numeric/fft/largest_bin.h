#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/line_aligned.h"

namespace korvane {

/// Finds the bin of largest power in the transform of real samples from a few bins, where they hold enough of the
/// energy to rule out every other bin: the powers of all N bins add up to N times the energy of the samples. A peak
/// that stands out costs a few sums over the samples instead of a transform. Keeps its tables until the length
/// changes; one thread at a time.
class LargestBinSearch {
 public:
  struct Peak {
    std::size_t bin = 0;
    double power = 0;  ///< re^2 + im^2 of the unscaled bin.
  };

  /// The shortest transform that is searched; shorter ones cost less than the search.
  static constexpr std::size_t kShortest = 16384;

  /// Of the N = `length` point transform of `samples`, followed by zeros: the bin among 0 to N/2 - 1 of the largest
  /// power, the last of equals, and its power. Only bin 0 and those within two of `near_bin` are summed.
  ///
  /// Empty wherever a transform's rounding could decide otherwise: when the rest of the energy could hold a bin as
  /// large, when another summed bin or `power_limit` lies within a hundred-millionth of the energy of the largest,
  /// for lengths below kShortest or no power of two, for samples that are not all finite, and for an energy below the
  /// least normal double per sample, where squares lose their digits. A transform's bins are
  /// good to about 1e-14 of that energy, so where a peak is given, it is the transform's, and so is the side of
  /// `power_limit` that it lies on.
  std::optional<Peak> Find(std::span<const double> samples, std::size_t length, double near_bin, double power_limit);

  /// Writes the `block.size()` samples from sample `first` on into `block`, at most 256 at a time.
  using BlockLoader = std::function<void(std::size_t first, std::span<double> block)>;
  /// As Find() of `count` samples that `load` gives a block at a time, in order, where they are made as they are
  /// summed: the same result, without the samples written out first.
  std::optional<Peak> Find(std::size_t count, const BlockLoader& load, std::size_t length, double near_bin,
                           double power_limit);

 private:
  void Resize(std::size_t length);
  template <typename Source>
  std::optional<Peak> Search(std::size_t count, const Source& source, std::size_t length, double near_bin,
                             double power_limit);

  std::size_t length_ = 0;
  std::vector<double> coarse_re_, coarse_im_;  ///< exp(-2 pi j h / (N / kBlock)) for h below N / kBlock.
  std::vector<double> fine_re_, fine_im_;      ///< exp(-2 pi j l / N) for l below kBlock.
  LineDoubles rows_;  ///< For each summed bin k, cos and sin of -2 pi k b / N for b below kBlock.
};

}  // namespace korvane
