#include "numeric/fft/harmonics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <numeric>

#include "numeric/decibel.h"

namespace korvane {
namespace {

constexpr double kLowestLineHz = 1;
constexpr double kSearchWidth = 0.03;
constexpr double kLeastSearchBins = 3;

// A spur is not looked for within a hundredth of the spectrum from the fundamental, where the side lobes of a short,
// zero-padded record lie, nor in the lowest thousandth. Below a low fundamental the first ten bins are still searched.
constexpr std::size_t kSpurGuardDivisor = 100;
constexpr std::size_t kSpurStartDivisor = 1000;
constexpr std::size_t kLowSpurEnd = 10;

/// The top of a flat-top window's lobe is not quite flat.
constexpr double kLobeTopRipple = 0.01;

/// An ideal converter of n bits has a SINAD of 6.02 n + 1.76 dB.
constexpr double kDbPerBit = 6.02;
constexpr double kSineOverQuantisationDb = 1.76;

/// The bins from `first` up to, not including, `end`.
struct BinRange {
  std::size_t first = 0;
  std::size_t end = 0;

  bool Holds(std::size_t bin) const { return bin >= first && bin < end; }
};

/// The spur's search takes blocks of this many bins.
constexpr std::size_t kSpurBlock = 64;

typedef double Pair __attribute__((vector_size(16)));

/// The largest of the values that are numbers; minus infinity if none is. In two pairs of lanes, which need not wait
/// on each other.
double Largest(std::span<const double> values) {
  constexpr double kLeast = -std::numeric_limits<double>::infinity();
  Pair low{kLeast, kLeast}, high = low;
  std::size_t i = 0;
  for (; i + 4 <= values.size(); i += 4) {
    Pair x, y;
    std::memcpy(&x, &values[i], sizeof x);
    std::memcpy(&y, &values[i + 2], sizeof y);
    low = x > low ? x : low;
    high = y > high ? y : high;
  }
  low = high > low ? high : low;
  double largest = low[1] > low[0] ? low[1] : low[0];
  for (; i < values.size(); ++i) largest = values[i] > largest ? values[i] : largest;
  return largest;
}

double Power(std::span<const double> magnitude, BinRange range) {
  if (range.first >= range.end) return 0;
  const auto bins = magnitude.subspan(range.first, range.end - range.first);
  return std::transform_reduce(bins.begin(), bins.end(), bins.begin(), 0.0);
}

/// Shares a spectrum out among its lines. A bin belongs to the first lobe that claims it.
class Lobes {
 public:
  /// A line lies within half a bin of its peak, so its main lobe covers the bins nearer to the peak than half a bin
  /// more than the lobe's half width; DC lies on bin 0.
  Lobes(std::span<const double> magnitude, double lobe_half_width)
      : magnitude_(magnitude), reach_(BinsBelow(lobe_half_width + 0.5)), dc_reach_(BinsBelow(lobe_half_width)) {}

  /// The lobe of the line that peaks at `bin`; empty if another has it already. A harmonic that is absent peaks on the
  /// skirt of a stronger line, and climbing that would take the stronger line's leakage for distortion.
  BinRange Claim(std::size_t bin) {
    if (!IsFree(bin)) return {};
    return Add({Foot(bin, magnitude_[bin], -1, reach_), Foot(bin, magnitude_[bin], +1, reach_) + 1});
  }

  /// Bin 0 has no mirror image to add to it, so next to its neighbours it reads low by the root of two.
  BinRange ClaimDc() { return Add({0, Foot(0, magnitude_[0] * std::numbers::sqrt2, +1, dc_reach_) + 1}); }

  /// Bin 0 is never free: it is DC whatever stands next to it.
  bool IsFree(std::size_t bin) const {
    return bin > 0 && bin < magnitude_.size() &&
           std::ranges::none_of(lobes_, [bin](BinRange lobe) { return lobe.Holds(bin); });
  }

  /// Calls `visit` with each stretch of free bins within `range`, from the lowest up.
  template <typename Visitor>
  void ForEachGap(BinRange range, Visitor visit) const {
    for (const BinRange lobe : std::span(lobes_).first(count_)) {
      if (const std::size_t end = std::min(lobe.first, range.end); range.first < end) visit(BinRange{range.first, end});
      range.first = std::max(range.first, lobe.end);
    }
    if (range.first < range.end) visit(range);
  }

 private:
  /// How many whole bins are nearer than `distance`: 2 for 2.5, 0 for 1.
  static std::size_t BinsBelow(double distance) {
    return distance > 1 ? static_cast<std::size_t>(std::min(std::ceil(distance), 1e9)) - 1 : 0;
  }

  /// The last bin on the way down from a peak of the given height, at most `reach` bins away: beyond the main lobe
  /// the side lobes go on falling, but they are leakage, not the line.
  std::size_t Foot(std::size_t bin, double peak, int direction, std::size_t reach) const {
    for (double level = peak; reach > 0; --reach) {
      const std::size_t next = direction > 0 ? bin + 1 : bin - 1;
      if (!IsFree(next)) return bin;
      const bool on_top = std::abs(magnitude_[next] - peak) < kLobeTopRipple * peak;
      if (!(magnitude_[next] < level || on_top)) return bin;
      bin = next;
      level = magnitude_[next];
    }
    return bin;
  }

  BinRange Add(BinRange lobe) {
    std::size_t place = count_++;
    for (; place > 0 && lobes_[place - 1].first > lobe.first; --place) lobes_[place] = lobes_[place - 1];
    return lobes_[place] = lobe;
  }

  std::span<const double> magnitude_;
  std::size_t reach_;
  std::size_t dc_reach_;
  std::array<BinRange, kHarmonicLineCount + 1> lobes_{};  ///< In rising order.
  std::size_t count_ = 0;
};

std::size_t LineBin(const HarmonicInfo& info, std::size_t line) {
  return static_cast<std::size_t>(info.m_harmonic_bin[line]);
}

bool HasLine(std::span<const double> magnitude, const HarmonicInfo& info, std::size_t line) {
  return info.m_harmonic_freq[line] > 0 && LineBin(info, line) < magnitude.size();
}

/// Enters the peak near `expected_hz` as the given line, unless an earlier line is the same peak.
void FindLine(std::span<const double> magnitude, std::uint32_t sample_rate, double expected_hz, std::size_t line,
              HarmonicInfo& info) {
  const std::optional<std::size_t> bin = find_peak_bin(magnitude, sample_rate, expected_hz);
  if (!bin) return;
  info.m_harmonic_bin[line] = static_cast<std::int32_t>(*bin);
  const double frequency = sample_rate * static_cast<double>(*bin) / (2.0 * static_cast<double>(magnitude.size()));
  if (frequency < kLowestLineHz || std::ranges::count(info.m_harmonic_freq, frequency) > 0) return;
  info.m_harmonic_freq[line] = frequency;
  double& amplitude = info.m_harmonic_amplitude[line] = magnitude[*bin];
  if (amplitude != 0) amplitude_to_unit(info.m_unit, {&amplitude, 1});
}

}  // namespace

HarmonicInfo harmonic_analysis(std::span<const double> magnitude, AmplitudeUnit unit, double fundamental_hz,
                               std::uint32_t sample_rate, double lobe_half_width) {
  HarmonicInfo info{.m_unit = unit};
  FindLine(magnitude, sample_rate, fundamental_hz, 0, info);
  for (std::size_t line = 1; line < kHarmonicLineCount; ++line) {
    const double expected_hz = harmonic_frequency(static_cast<int>(line) + 1, info.m_harmonic_freq[0], sample_rate);
    FindLine(magnitude, sample_rate, expected_hz, line, info);
  }
  harmonic_figures(magnitude, info, lobe_half_width);
  return info;
}

double harmonic_frequency(int k, double fundamental_hz, std::uint32_t sample_rate) {
  if (sample_rate == 0 || fundamental_hz < kLowestLineHz) return 0;
  const double folded = std::abs(std::remainder(k * fundamental_hz, sample_rate));
  const std::uint32_t nyquist = sample_rate / 2;
  return folded < nyquist ? folded : 0;
}

std::optional<std::size_t> find_peak_bin(std::span<const double> magnitude, std::uint32_t sample_rate,
                                         double expected_hz) {
  if (magnitude.empty() || !(expected_hz >= kLowestLineHz && 2 * expected_hz <= sample_rate)) return std::nullopt;
  const double place = 2.0 * static_cast<double>(magnitude.size()) * expected_hz / sample_rate;
  const auto reach = static_cast<std::size_t>(std::max(kLeastSearchBins, kSearchWidth * place));
  const std::size_t expected = std::min(static_cast<std::size_t>(place), magnitude.size() - 1);
  const std::size_t end = std::min(expected + reach, magnitude.size());
  std::size_t peak = expected;
  for (std::size_t bin = expected > reach ? expected - reach : 1; bin < end; ++bin) {
    if (magnitude[bin] > magnitude[peak]) peak = bin;
  }
  return peak;
}

std::optional<std::size_t> find_spur_bin(std::span<const double> magnitude, const HarmonicInfo& info,
                                         double lobe_half_width) {
  if (!HasLine(magnitude, info, 0)) return std::nullopt;
  const std::size_t count = magnitude.size(), fundamental = LineBin(info, 0), guard = count / kSpurGuardDivisor;
  Lobes lobes(magnitude, lobe_half_width);
  lobes.Claim(fundamental);
  lobes.ClaimDc();

  std::optional<std::size_t> spur;
  double highest = -1;
  // Bin by bin only in the blocks whose largest bin, found in vector lanes, is higher than any before: few are.
  const auto search = [&](BinRange range) {
    for (std::size_t first = range.first; first < range.end; first += kSpurBlock) {
      const std::size_t end = std::min(first + kSpurBlock, range.end);
      if (!(Largest(magnitude.subspan(first, end - first)) > highest)) continue;
      for (std::size_t bin = first; bin < end; ++bin) {
        if (magnitude[bin] > highest) {
          highest = magnitude[bin];
          spur = bin;
        }
      }
    }
  };
  const std::size_t lower_end = fundamental > guard ? fundamental - guard : std::min(kLowSpurEnd, count);
  lobes.ForEachGap({count / kSpurStartDivisor, lower_end}, search);
  lobes.ForEachGap({fundamental + guard, count}, search);
  // The harmonics of a low fundamental lie within its guard, and are spurs all the same.
  for (std::size_t line = 1; line < kHarmonicLineCount; ++line) {
    if (HasLine(magnitude, info, line)) lobes.ForEachGap({LineBin(info, line), LineBin(info, line) + 1}, search);
  }
  return spur;
}

void harmonic_figures(std::span<const double> magnitude, HarmonicInfo& info, double lobe_half_width) {
  info.m_snr_value = info.m_sinad_value = info.m_enob_value = 0;
  info.m_thd_db_value = info.m_thd_percent_value = info.m_sfdr_value = 0;
  if (!HasLine(magnitude, info, 0)) return;

  Lobes lobes(magnitude, lobe_half_width);
  const double signal = Power(magnitude, lobes.Claim(LineBin(info, 0)));
  lobes.ClaimDc();
  double distortion = 0;
  for (std::size_t line = 1; line < kHarmonicLineCount; ++line) {
    if (HasLine(magnitude, info, line)) distortion += Power(magnitude, lobes.Claim(LineBin(info, line)));
  }
  if (!(signal > 0) || !std::isfinite(signal + distortion)) return;
  info.m_thd_db_value = PowerToDb(distortion / signal);
  info.m_thd_percent_value = 100 * std::sqrt(distortion / signal);
  if (const std::optional<std::size_t> spur = find_spur_bin(magnitude, info, lobe_half_width)) {
    info.m_sfdr_value = -AmplitudeToDb(magnitude[*spur] / magnitude[LineBin(info, 0)]);
  }

  std::optional<double> noise;
  lobes.ForEachGap({0, magnitude.size()}, [&](BinRange gap) { noise = noise.value_or(0) + Power(magnitude, gap); });
  if (!noise || !std::isfinite(*noise)) return;
  info.m_snr_value = -PowerToDb(*noise / signal);
  info.m_sinad_value = -PowerToDb((*noise + distortion) / signal);
  info.m_enob_value = (info.m_sinad_value - kSineOverQuantisationDb) / kDbPerBit;
}

}  // namespace korvane
