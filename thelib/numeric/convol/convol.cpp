#include "numeric/convol/convol.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "numeric/fft/fft_engine.h"
#include "platform/assertion.h"

namespace korvane {
namespace {

/// Up to here the plain sum is about as fast as the transforms, and it keeps whole numbers whole.
constexpr std::size_t kMostDirectTaps = 16;

/// Twice the longest filter, so that at least half of every block is new output.
constexpr std::size_t kBlockLength = 2 * kMaxFirTaps;
constexpr std::size_t kBinCount = kBlockLength / 2 + 1;

/// Filters from the end backwards, where the inputs that are still needed have not yet been replaced.
class Convolver {
 public:
  void Filter(std::span<double> signal, std::span<const double> taps) {
    taps.size() <= kMostDirectTaps ? FilterBlocks(signal, taps.size(), [&](auto out) { Sum(taps, out); })
                                   : FilterByTransform(signal, taps);
  }

 private:
  /// Calls `compute` for each stretch of the signal, with its samples and their history at the start of `block_`.
  template <typename Compute>
  void FilterBlocks(std::span<double> signal, std::size_t tap_count, Compute compute) {
    const std::size_t history = tap_count - 1;
    while (!signal.empty()) {
      const std::span<double> out = signal.last(std::min(signal.size(), kBlockLength - history));
      const std::span<double> in = signal.last(std::min(signal.size(), out.size() + history));
      LoadBlock(in, out.size() + history - in.size());
      compute(out);
      signal = signal.first(signal.size() - out.size());
    }
  }

  void LoadBlock(std::span<const double> values, std::size_t leading_zeros) {
    const auto start = std::fill_n(block_.begin(), leading_zeros, 0.0);
    std::fill(std::copy(values.begin(), values.end(), start), block_.end(), 0.0);
  }

  void Sum(std::span<const double> taps, std::span<double> out) const {
#if defined(__x86_64__)
    static const bool kWide = __builtin_cpu_supports("avx2");
    if (kWide) return SumWide(taps, out, block_.data());
#endif
    SumInLanes(taps, out, block_.data());
  }

#if defined(__x86_64__)
  // Without fused multiply-adds, whose rounding would differ from that of the plain sum.
  [[gnu::target("avx2")]] static void SumWide(std::span<const double> taps, std::span<double> out,
                                              const double* block) {
    SumInLanes(taps, out, block);
  }
#endif

  /// out[i] = sum of taps[k] * x[i - k], added up in the order of the taps for every output. Eight outputs at a time
  /// stay in registers while the taps go by.
  [[gnu::always_inline]] static void SumInLanes(std::span<const double> taps, std::span<double> out,
                                                const double* block) {
    using Lane = double __attribute__((vector_size(4 * sizeof(double))));
    const std::size_t last_tap = taps.size() - 1;
    std::size_t i = 0;
    for (; i + 8 <= out.size(); i += 8) {
      Lane low{}, high{};
      for (std::size_t k = 0; k < taps.size(); ++k) {
        const double* const delayed = block + last_tap - k + i;
        Lane x_low, x_high;
        std::memcpy(&x_low, delayed, sizeof x_low);
        std::memcpy(&x_high, delayed + 4, sizeof x_high);
        low += taps[k] * x_low;
        high += taps[k] * x_high;
      }
      std::memcpy(&out[i], &low, sizeof low);
      std::memcpy(&out[i + 4], &high, sizeof high);
    }
    for (; i < out.size(); ++i) {
      double sum = 0;
      for (std::size_t k = 0; k < taps.size(); ++k) sum += taps[k] * block[last_tap - k + i];
      out[i] = sum;
    }
  }

  /// Overlap-save.
  void FilterByTransform(std::span<double> signal, std::span<const double> taps) {
    LoadBlock(taps, 0);
    engine_.Forward(block_, taps_re_, taps_im_);
    FilterBlocks(signal, taps.size(), [&](std::span<double> out) {
      engine_.Forward(block_, re_, im_);
      for (std::size_t k = 0; k < kBinCount; ++k) {
        const double re = re_[k], im = im_[k];
        re_[k] = re * taps_re_[k] - im * taps_im_[k];
        im_[k] = re * taps_im_[k] + im * taps_re_[k];
      }
      engine_.Inverse(re_, im_, block_);
      std::copy_n(&block_[taps.size() - 1], out.size(), out.begin());
    });
  }

  FftEngine engine_;
  std::vector<double> block_ = std::vector<double>(kBlockLength);
  std::vector<double> re_ = std::vector<double>(kBinCount), im_ = re_, taps_re_ = re_, taps_im_ = re_;
};

}  // namespace

void convol(std::span<double> signal, std::span<const double> taps) {
  if (!KORVANE_CHECK(!taps.empty() && taps.size() <= kMaxFirTaps)) return;
  thread_local Convolver convolver;
  convolver.Filter(signal, taps);
}

}  // namespace korvane
