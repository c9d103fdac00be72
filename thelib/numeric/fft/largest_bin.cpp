#include "numeric/fft/largest_bin.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>

#include "numeric/fft/twiddle.h"

namespace korvane {
namespace {

/// Samples are summed a block at a time: within it, each bin turns by factors from a table of the block's length;
/// from block to block, by one factor of a coarser table.
constexpr std::size_t kBlock = 256;
/// Bins from two below the bin looked for to two above: the main lobe of the usual windows.
constexpr std::size_t kNear = 5;
/// What sums and transforms may get wrong, as a share of the energy times N, is far below this.
constexpr double kMargin = 1e-8;

/// Four values in a vector, which never crosses a function boundary bare.
struct Quad {
  typedef double Real __attribute__((vector_size(4 * sizeof(double))));

  [[gnu::always_inline]] static Quad Load(const double* values) {
    Quad quad;
    std::memcpy(&quad.v, values, sizeof quad.v);
    return quad;
  }
  [[gnu::always_inline]] double Total() const { return (v[0] + v[1]) + (v[2] + v[3]); }

  Real v{};
};

struct Sums {
  std::array<std::complex<double>, kNear> bins{};
  double bin0 = 0;
  double energy = 0;
};

/// The samples of a span, a block at a time: in place, but for the last block when it is not whole.
struct InPlace {
  std::span<const double> samples;

  [[gnu::always_inline]] const double* Block(std::size_t block, std::array<double, kBlock>& room) const {
    if ((block + 1) * kBlock <= samples.size()) return samples.data() + block * kBlock;
    room.fill(0);
    std::copy(samples.begin() + static_cast<std::ptrdiff_t>(block * kBlock), samples.end(), room.begin());
    return room.data();
  }
};

/// The samples that a loader writes, a block at a time, into room that stays in the first cache.
struct Loaded {
  std::size_t count;
  const LargestBinSearch::BlockLoader& load;

  [[gnu::always_inline]] const double* Block(std::size_t block, std::array<double, kBlock>& room) const {
    const std::size_t first = block * kBlock;
    const std::size_t filled = std::min(kBlock, count - first);
    if (filled < kBlock) room.fill(0);
    load(first, std::span(room).first(filled));
    return room.data();
  }
};

/// The near bins, bin 0 and the energy of `count` samples, which `source` gives a block at a time.
template <typename Source>
[[gnu::always_inline]] inline Sums SumBins(std::size_t count, const Source& source, const double* rows,
                                           const std::array<std::size_t, kNear>& bins, const double* coarse_re,
                                           const double* coarse_im, std::size_t coarse_count) {
  Quad::Real total_re[kNear]{}, total_im[kNear]{}, sum{}, energy{};
  std::array<double, kBlock> room{};
  const std::size_t blocks = (count + kBlock - 1) / kBlock;
  for (std::size_t block = 0; block < blocks; ++block) {
    const double* const values = source.Block(block, room);
    Quad::Real re[kNear]{}, im[kNear]{};
    for (std::size_t b = 0; b < kBlock; b += 4) {
      const Quad::Real value = Quad::Load(values + b).v;
      sum += value;
      energy += value * value;
#pragma GCC unroll 5
      for (std::size_t k = 0; k < kNear; ++k) {
        re[k] += value * Quad::Load(rows + 2 * k * kBlock + b).v;
        im[k] += value * Quad::Load(rows + (2 * k + 1) * kBlock + b).v;
      }
    }
#pragma GCC unroll 5
    for (std::size_t k = 0; k < kNear; ++k) {
      const std::size_t turn = bins[k] * block % coarse_count;
      const double w_re = coarse_re[turn], w_im = coarse_im[turn];
      total_re[k] += re[k] * w_re - im[k] * w_im;
      total_im[k] += re[k] * w_im + im[k] * w_re;
    }
  }
  Sums sums;
  for (std::size_t k = 0; k < kNear; ++k) sums.bins[k] = {Quad{total_re[k]}.Total(), Quad{total_im[k]}.Total()};
  sums.bin0 = Quad{sum}.Total();
  sums.energy = Quad{energy}.Total();
  return sums;
}

#if defined(__x86_64__)
template <typename Source>
[[gnu::target("avx2,fma")]] Sums SumBinsWide(std::size_t count, const Source& source, const double* rows,
                                             const std::array<std::size_t, kNear>& bins, const double* coarse_re,
                                             const double* coarse_im, std::size_t coarse_count) {
  return SumBins(count, source, rows, bins, coarse_re, coarse_im, coarse_count);
}
#endif

template <typename Source>
Sums SumBinsFastest(std::size_t count, const Source& source, const double* rows,
                    const std::array<std::size_t, kNear>& bins, const double* coarse_re, const double* coarse_im,
                    std::size_t coarse_count) {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (wide) return SumBinsWide(count, source, rows, bins, coarse_re, coarse_im, coarse_count);
#endif
  return SumBins(count, source, rows, bins, coarse_re, coarse_im, coarse_count);
}

}  // namespace

void LargestBinSearch::Resize(std::size_t length) {
  if (length == length_) return;
  length_ = length;
  // exp(-2 pi j i / period) for i below `count`.
  const auto turns = [](std::size_t count, std::size_t period, std::vector<double>& re, std::vector<double>& im) {
    re.resize(count);
    im.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::complex<double> w = Twiddle(i, period);
      re[i] = w.real();
      im[i] = w.imag();
    }
  };
  turns(length / kBlock, length / kBlock, coarse_re_, coarse_im_);
  turns(kBlock, length, fine_re_, fine_im_);
  rows_.resize(2 * kNear * kBlock);
}

std::optional<LargestBinSearch::Peak> LargestBinSearch::Find(std::span<const double> samples, std::size_t length,
                                                             double near_bin, double power_limit) {
  return Search(samples.size(), InPlace{samples}, length, near_bin, power_limit);
}

std::optional<LargestBinSearch::Peak> LargestBinSearch::Find(std::size_t count, const BlockLoader& load,
                                                             std::size_t length, double near_bin, double power_limit) {
  return Search(count, Loaded{count, load}, length, near_bin, power_limit);
}

template <typename Source>
std::optional<LargestBinSearch::Peak> LargestBinSearch::Search(std::size_t count, const Source& source,
                                                               std::size_t length, double near_bin,
                                                               double power_limit) {
  if (length < kShortest || !std::has_single_bit(length) || count == 0 || count > length || !std::isfinite(near_bin)) {
    return std::nullopt;
  }
  Resize(length);
  const std::size_t half = length / 2;
  const auto nearest = static_cast<std::size_t>(std::clamp(std::round(near_bin), 3.0, static_cast<double>(half - 3)));
  std::array<std::size_t, kNear> bins{};
  for (std::size_t k = 0; k < kNear; ++k) {
    bins[k] = nearest - kNear / 2 + k;
    // exp(-2 pi j k b / N) from the coarse factor of k b's high digits and the fine one of its low digits.
    for (std::size_t b = 0; b < kBlock; ++b) {
      const std::size_t turn = bins[k] * b % length;
      const std::complex<double> w = std::complex(coarse_re_[turn / kBlock], coarse_im_[turn / kBlock]) *
                                     std::complex(fine_re_[turn % kBlock], fine_im_[turn % kBlock]);
      rows_[2 * k * kBlock + b] = w.real();
      rows_[(2 * k + 1) * kBlock + b] = w.imag();
    }
  }
  const Sums sums =
      SumBinsFastest(count, source, rows_.data(), bins, coarse_re_.data(), coarse_im_.data(), coarse_re_.size());
  // A square below the normal doubles may be off by half the least double, 2^-53 of the least normal one, whatever its
  // size: with an energy of at least the least normal double per sample, all such squares together are off by less
  // than 2^-53 of it. Below that, the energy no longer tells how much the other bins can hold.
  const double least_energy = static_cast<double>(count) * std::numeric_limits<double>::min();
  if (!std::isfinite(sums.energy) || !(sums.energy >= least_energy)) return std::nullopt;

  // Bins k and N - k have the same power, and all N add up to N times the energy.
  const double whole = static_cast<double>(length) * sums.energy;
  const double margin = kMargin * whole;
  Peak peak{0, sums.bin0 * sums.bin0};
  double summed = peak.power;
  double runner_up = -1;
  for (std::size_t k = 0; k < kNear; ++k) {
    const double power = std::norm(sums.bins[k]);
    summed += 2 * power;
    if (power > peak.power) {
      runner_up = peak.power;
      peak = {bins[k], power};
    } else {
      runner_up = std::max(runner_up, power);
    }
  }
  const double rest = std::max(0.0, (whole - summed) / 2);
  if (!std::isfinite(peak.power) || peak.power <= std::max(rest, runner_up) + 2 * margin ||
      std::abs(peak.power - power_limit) <= 2 * margin) {
    return std::nullopt;
  }
  return peak;
}

}  // namespace korvane
