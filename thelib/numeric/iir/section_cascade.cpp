#include "numeric/iir/section_cascade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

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

/// Sections run over a stretch of samples in groups, their states in registers. Each section does what it would do
/// alone, in the same order, so how the chain is cut changes no result. Measured here, a section costs least in a group
/// of three, and a chain of up to five least as one group.
constexpr std::size_t kLargestGroup = 5;
constexpr std::size_t kUsualGroup = 3;

std::size_t NextGroup(std::size_t remaining) { return remaining > kLargestGroup ? kUsualGroup : remaining; }

template <std::size_t kSections>
void FilterGroup(std::span<double> samples, const SectionCascade::Section* sections, SectionState* states) {
  std::array<SectionState, kSections> state;
  std::copy_n(states, kSections, state.begin());
  for (double& sample : samples) {
    double x = sample;
#pragma GCC unroll 8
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

}  // namespace

// The samples go through in stretches, each through the whole chain a group at a time, while they are in the cache.
void SectionCascade::Filter(std::span<double> samples) const {
  std::array<SectionState, kMaxIirPoles / 2> states{};
  const std::span<SectionState> used = std::span(states).first(sections_.size());
  for (std::size_t start = 0; start < samples.size(); start += kSamplesBetweenFlushes) {
    const std::span<double> stretch = samples.subspan(start, std::min(kSamplesBetweenFlushes, samples.size() - start));
    FlushSubnormals(used);
    for (std::size_t first = 0, size = 0; first < sections_.size(); first += size) {
      size = NextGroup(sections_.size() - first);
      const Section* const group = &sections_[first];
      SectionState* const state = &states[first];
      switch (size) {
        case 1: FilterGroup<1>(stretch, group, state); break;
        case 2: FilterGroup<2>(stretch, group, state); break;
        case 3: FilterGroup<3>(stretch, group, state); break;
        case 4: FilterGroup<4>(stretch, group, state); break;
        default: FilterGroup<kLargestGroup>(stretch, group, state); break;
      }
    }
  }
}

}  // namespace korvane
