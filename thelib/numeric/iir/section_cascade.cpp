#include "numeric/iir/section_cascade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>

#include "numeric/iir/iir_design.h"

namespace korvane {
namespace {

using Complex = std::complex<double>;

/// How far a root may be from the mirror image of its partner, or from the real axis. A double root that came out of
/// a square root is only good to half the digits.
constexpr double kPairingTolerance = 1e-6;
/// Keeps the logarithm of a factor finite on its own root.
constexpr double kLeastNorm = 1e-32;
constexpr std::size_t kSamplesBetweenFlushes = 256;

using SectionState = std::array<double, 2>;

/// In silence a state never quite dies away: it circles among the subnormal numbers, which many processors handle a
/// hundred times more slowly.
void FlushSubnormals(std::span<SectionState> states) {
  for (SectionState& state : states) {
    if (std::abs(state[0]) + std::abs(state[1]) < std::numeric_limits<double>::min()) state = {};
  }
}

/// Two roots whose factors multiply to a real quadratic. A root at the origin is no factor at all.
struct RootPair {
  Complex first, second;

  double Linear() const { return -(first + second).real(); }
  double Constant() const { return (first * second).real(); }
  double LogPowerAt(Complex z) const { return std::log(std::norm((z - first) * (z - second)) + kLeastNorm); }
};

struct SectionRoots {
  RootPair zeros, poles;
};

/// Removes and returns the item with the lowest `cost`.
template <typename Item, typename Cost>
Item TakeCheapest(std::vector<Item>& items, Cost cost) {
  const auto cheapest = std::ranges::min_element(items, {}, cost);
  Item item = std::move(*cheapest);
  items.erase(cheapest);
  return item;
}

/// `count` pairs, filled up with roots at the origin.
std::optional<std::vector<RootPair>> PairRoots(Roots roots, std::size_t count) {
  std::vector<RootPair> pairs;
  std::vector<double> reals;
  while (!roots.empty()) {
    const Complex root = TakeCheapest(roots, [](Complex z) { return -std::abs(z.imag()); });
    const double tolerance = kPairingTolerance * std::max(1.0, std::abs(root));
    const auto mismatch = [&](Complex other) { return std::norm(other - std::conj(root)); };
    if (std::ranges::any_of(roots, [&](Complex other) { return mismatch(other) <= tolerance * tolerance; })) {
      pairs.push_back({root, TakeCheapest(roots, mismatch)});
    } else if (std::abs(root.imag()) <= tolerance) {
      reals.push_back(root.real());
    } else {
      return std::nullopt;
    }
  }
  reals.resize(2 * (count - pairs.size()));
  for (std::size_t i = 0; i < reals.size(); i += 2) pairs.push_back({reals[i], reals[i + 1]});
  return pairs;
}

/// Gives each pair of poles, the sharpest first, the zeros that cancel most of its peak.
std::vector<SectionRoots> MatchZeros(std::vector<RootPair> zeros, std::vector<RootPair> poles) {
  std::vector<SectionRoots> sections;
  while (!poles.empty()) {
    const RootPair sharpest = TakeCheapest(poles, [](const RootPair& pair) { return -std::norm(pair.first); });
    const auto distance = [&](const RootPair& pair) {
      return std::min(std::norm(pair.first - sharpest.first), std::norm(pair.second - sharpest.first));
    };
    sections.push_back({TakeCheapest(zeros, distance), sharpest});
  }
  return sections;
}

/// A section and how its log gain departs, at each resonance of the filter, from that of the average section.
struct Candidate {
  SectionRoots roots;
  std::vector<double> departure;
};

std::vector<Candidate> MeasureDepartures(const std::vector<SectionRoots>& sections) {
  const auto count = static_cast<double>(sections.size());
  std::vector<Candidate> candidates;
  candidates.reserve(sections.size());
  for (const SectionRoots& section : sections) candidates.push_back({section, {}});
  for (const SectionRoots& resonance : sections) {
    const Complex z = std::polar(1.0, std::arg(resonance.poles.first));
    double sum = 0;
    for (auto& [roots, departure] : candidates) {
      sum += departure.emplace_back(roots.zeros.LogPowerAt(z) - roots.poles.LogPowerAt(z));
    }
    for (Candidate& candidate : candidates) candidate.departure.back() -= sum / count;
  }
  // A constant factor costs floating point nothing.
  for (auto& [roots, departure] : candidates) {
    const double level = std::reduce(departure.begin(), departure.end()) / count;
    for (double& value : departure) value -= level;
  }
  return candidates;
}

/// Orders the sections so that every head of the chain has about the shape of the whole filter. Sorted by sharpness,
/// the first half of a long chain would push parts of the pass band below the rounding noise, and the second half
/// would lift that noise back up.
std::vector<SectionRoots> Balance(const std::vector<SectionRoots>& sections) {
  std::vector<Candidate> candidates = MeasureDepartures(sections);
  std::vector<SectionRoots> chain;
  std::vector<double> so_far(sections.size());
  while (!candidates.empty()) {
    const Candidate next = TakeCheapest(candidates, [&](const Candidate& candidate) {
      return std::transform_reduce(so_far.begin(), so_far.end(), candidate.departure.begin(), 0.0, std::plus(),
                                   [](double a, double b) { return (a + b) * (a + b); });
    });
    std::ranges::transform(so_far, next.departure, so_far.begin(), std::plus());
    chain.push_back(next.roots);
  }
  return chain;
}

}  // namespace

std::optional<SectionCascade> SectionCascade::FromZpk(const Zpk& filter) {
  const std::size_t order = std::max({filter.zeros.size(), filter.poles.size(), std::size_t{1}});
  if (order > kMaxIirPoles) return std::nullopt;
  const std::size_t count = (order + 1) / 2;
  const auto zeros = PairRoots(filter.zeros, count), poles = PairRoots(filter.poles, count);
  if (!zeros || !poles) return std::nullopt;

  // The gain of a narrow filter is close to underflowing, so every section takes an equal share.
  const double share = std::pow(std::abs(filter.gain), 1 / static_cast<double>(count));
  SectionCascade cascade;
  for (const auto& [top, bottom] : Balance(MatchZeros(*zeros, *poles))) {
    const double b0 = cascade.sections_.empty() ? std::copysign(share, filter.gain) : share;
    cascade.sections_.push_back({b0, b0 * top.Linear(), b0 * top.Constant(), bottom.Linear(), bottom.Constant()});
  }
  return cascade;
}

namespace {

/// One or two sections run over a stretch of samples with their states in registers, each sample through both in turn.
template <std::size_t kSections>
void FilterGroup(std::span<double> samples, const SectionCascade::Section* sections, SectionState* states) {
  std::array<SectionState, kSections> state;
  std::copy_n(states, kSections, state.begin());
  for (double& sample : samples) {
    double x = sample;
#pragma GCC unroll 2
    for (std::size_t k = 0; k < kSections; ++k) {
      const SectionCascade::Section& section = sections[k];
      auto& [next, after_next] = state[k];
      const double y = section.b0 * x + next;
      next = section.b1 * x + after_next - section.a1 * y;
      after_next = section.b2 * x - section.a2 * y;
      x = y;
    }
    sample = x;
  }
  std::copy_n(state.begin(), kSections, states);
}

/// Two sections of a wave, one in each lane.
typedef double Pair __attribute__((vector_size(2 * sizeof(double))));
/// Which lanes of a pair a comparison found true.
using PairMask = decltype(Pair{} < Pair{});

/// Runs kSections sections over a block of samples as a wave: at step t, section k takes sample t - k, which section
/// k - 1 gave out at the step before. So the sections of a step do not wait for each other, and each pair of them is
/// one vector; the wave waits only on a single section's loop from its output to its next state. Each section does
/// what it does alone, in the same order, and comes to rest where it would, before the first sample of each stretch:
/// the numbers stay the same. The block begins a stretch. Its first and last kSections - 1 steps find some sections
/// before or past it: those keep their states.
template <std::size_t kSections>
void FilterWave(std::span<double> samples, const SectionCascade::Section* sections, SectionState* states) {
  constexpr std::size_t kPairs = (kSections + 1) / 2;
  static_assert(kSections <= kSamplesBetweenFlushes);
  using Section = SectionCascade::Section;
  // An odd chain's last lane is a section of no effect, whose output goes nowhere.
  const auto lanes = [&](double Section::*coefficient) {
    std::array<Pair, kPairs> pairs;
    for (std::size_t p = 0; p < kPairs; ++p) {
      pairs[p] = Pair{sections[2 * p].*coefficient, 2 * p + 1 < kSections ? sections[2 * p + 1].*coefficient : 0};
    }
    return pairs;
  };
  const std::array<Pair, kPairs> b0 = lanes(&Section::b0), b1 = lanes(&Section::b1), b2 = lanes(&Section::b2),
                                 a1 = lanes(&Section::a1), a2 = lanes(&Section::a2);
  std::array<Pair, kPairs> next, after_next, x{}, place;
  for (std::size_t p = 0; p < kPairs; ++p) {
    const SectionState odd = 2 * p + 1 < kSections ? states[2 * p + 1] : SectionState{};
    next[p] = Pair{states[2 * p][0], odd[0]};
    after_next[p] = Pair{states[2 * p][1], odd[1]};
    place[p] = Pair{static_cast<double>(2 * p), static_cast<double>(2 * p + 1)};
  }

  const std::size_t count = samples.size(), steps = count + kSections - 1;
  double* const data = samples.data();
  x[0][0] = data[0];
  // One step of the wave. kRamp: some sections may be before or past the block, and section `resting` comes to rest
  // first if it may. Otherwise all are in the block, and section kResting, if there is one, comes to rest first.
  const auto step = [&]<bool kRamp, std::size_t kResting = kSections>(std::size_t t, std::size_t resting = 0)
      __attribute__((always_inline)) {
    std::array<PairMask, kPairs> in_block{};
    if constexpr (kRamp) {
      const double now = static_cast<double>(t), first_past = now - static_cast<double>(count);
      const auto magnitude = [](Pair value) { return value < 0 ? -value : value; };
      for (std::size_t p = 0; p < kPairs; ++p) {
        in_block[p] = place[p] <= now && place[p] > first_past;
        const PairMask rest = place[p] == static_cast<double>(resting) &&
                              magnitude(next[p]) + magnitude(after_next[p]) < std::numeric_limits<double>::min();
        next[p] = rest ? Pair{} : next[p];
        after_next[p] = rest ? Pair{} : after_next[p];
      }
    }
    if constexpr (kResting < kSections) {
      Pair &pair_next = next[kResting / 2], &pair_after_next = after_next[kResting / 2];
      constexpr std::size_t kLane = kResting % 2;
      if (std::abs(pair_next[kLane]) + std::abs(pair_after_next[kLane]) < std::numeric_limits<double>::min()) {
        pair_next[kLane] = 0;
        pair_after_next[kLane] = 0;
      }
    }
    std::array<Pair, kPairs> y;
#pragma GCC unroll 8
    for (std::size_t p = 0; p < kPairs; ++p) {
      y[p] = b0[p] * x[p] + next[p];
      const Pair new_next = b1[p] * x[p] + after_next[p] - a1[p] * y[p];
      const Pair new_after_next = b2[p] * x[p] - a2[p] * y[p];
      if constexpr (kRamp) {
        next[p] = in_block[p] ? new_next : next[p];
        after_next[p] = in_block[p] ? new_after_next : after_next[p];
      } else {
        next[p] = new_next;
        after_next[p] = new_after_next;
      }
    }
    if (!kRamp || t >= kSections - 1) data[t - (kSections - 1)] = y[kPairs - 1][(kSections - 1) % 2];
    const double input = t + 1 < count ? data[t + 1] : 0;
    x[0] = __builtin_shufflevector(Pair{input, 0}, y[0], 0, 2);
#pragma GCC unroll 8
    for (std::size_t p = 1; p < kPairs; ++p) x[p] = __builtin_shufflevector(y[p - 1], y[p], 1, 2);
  };
  std::size_t t = 0;
  const auto rest_in_turn = [&]<std::size_t... kSection>(std::index_sequence<kSection...>)
      __attribute__((always_inline)) {
    (step.template operator()<false, kSection>(t++), ...);
  };
  // Section k reaches the first sample of a stretch k steps after section 0.
  for (std::size_t start = 0; start < count; start += kSamplesBetweenFlushes) {
    if (start > 0 && start + kSections <= count) {
      rest_in_turn(std::make_index_sequence<kSections>());
    } else {
      for (; t < start + kSections; ++t) step.template operator()<true>(t, t - start);
    }
    for (; t < std::min(start + kSamplesBetweenFlushes, count); ++t) step.template operator()<false>(t);
  }
  for (; t < steps; ++t) step.template operator()<true>(t, kSections);

  for (std::size_t p = 0; p < kPairs; ++p) {
    states[2 * p] = {next[p][0], after_next[p][0]};
    if (2 * p + 1 < kSections) states[2 * p + 1] = {next[p][1], after_next[p][1]};
  }
}

/// Up to this many sections run as one wave, and a longer chain is cut into waves of like length. Measured here, a wave
/// of up to six sections takes 1.2 to 1.7 times the time of one section alone, and two to three times at ten; a wave of
/// twelve, whose states no longer fit the registers, took as long as two waves of six.
constexpr std::size_t kLargestWave = 10;
/// A longer chain takes this many samples through each wave in turn, while they are in the cache.
constexpr std::size_t kSamplesAtOnce = 16 * kSamplesBetweenFlushes;

std::size_t NextGroup(std::size_t remaining) {
  const std::size_t waves = (remaining + kLargestWave - 1) / kLargestWave;
  return (remaining + waves - 1) / waves;
}

}  // namespace

void SectionCascade::Filter(std::span<double> samples) const {
  std::array<SectionState, kMaxIirPoles / 2> states{};
  for (std::size_t start = 0; start < samples.size(); start += kSamplesAtOnce) {
    const std::span<double> block = samples.subspan(start, std::min(kSamplesAtOnce, samples.size() - start));
    for (std::size_t first = 0, size = 0; first < sections_.size(); first += size) {
      size = NextGroup(sections_.size() - first);
      const Section* const group = &sections_[first];
      SectionState* const state = &states[first];
      if (size <= 2) {
        for (std::size_t from = 0; from < block.size(); from += kSamplesBetweenFlushes) {
          const std::span<double> stretch = block.subspan(from, std::min(kSamplesBetweenFlushes, block.size() - from));
          FlushSubnormals(std::span(state, size));
          if (size == 1) {
            FilterGroup<1>(stretch, group, state);
          } else {
            FilterGroup<2>(stretch, group, state);
          }
        }
        continue;
      }
      switch (size) {
        case 3: FilterWave<3>(block, group, state); break;
        case 4: FilterWave<4>(block, group, state); break;
        case 5: FilterWave<5>(block, group, state); break;
        case 6: FilterWave<6>(block, group, state); break;
        case 7: FilterWave<7>(block, group, state); break;
        case 8: FilterWave<8>(block, group, state); break;
        case 9: FilterWave<9>(block, group, state); break;
        default: FilterWave<kLargestWave>(block, group, state); break;
      }
    }
  }
}

}  // namespace korvane
