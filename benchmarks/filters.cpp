#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <vector>

#include "benchmarks/paired.h"
#include "dsp/filter/iir_filter.h"
#include "dsp/filter/window_fir_filter.h"

namespace korvane::benchmarks {
namespace {

/// As many samples as SciPy's figures in benchmarks/scipy_sosfilt.py are for.
constexpr std::size_t kSamples = 1'000'000;
constexpr double kIirTarget = 0.8;
constexpr int kLongestDirectFir = 16;
constexpr int kShortTransformedFir = 400;

const std::vector<double>& Tone() {
  static const std::vector<double> tone = [] {
    std::vector<double> samples(kSamples);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(static_cast<double>(i));
    return samples;
  }();
  return tone;
}

CWindowFirFilter LowPassFir(benchmark::State& state, int taps) {
  CWindowFirFilter filter;
  filter.Draft().length = taps;
  if (!filter.Design()) state.SkipWithError("the design failed");
  return filter;
}

void Filter(benchmark::State& state, const CBasicFilter& filter) {
  std::vector<double> samples;
  for (auto _ : state) {
    state.PauseTiming();
    samples = Tone();
    state.ResumeTiming();
    filter.FilterDoubles(samples);
  }
}

Body FirFiltering(int taps) {
  return [taps](benchmark::State& state) { Filter(state, LowPassFir(state, taps)); };
}

void FirZeros(benchmark::State& state) {
  const CWindowFirFilter filter = LowPassFir(state, static_cast<int>(state.range()));
  for (auto _ : state) benchmark::DoNotOptimize(filter.GetZeros());
}
BENCHMARK(FirZeros)->Arg(1000)->Arg(4096)->Unit(benchmark::kMillisecond);

void FirFilteringAlone(benchmark::State& state) { FirFiltering(static_cast<int>(state.range()))(state); }
BENCHMARK(FirFilteringAlone)->Name("fir_filtering")->Arg(16)->Arg(400)->Arg(4096)->Unit(benchmark::kMillisecond);

Body IirFiltering(int order) {
  return [order](benchmark::State& state) {
    CIirFilter filter;
    filter.Draft().order = order;
    if (!filter.Design()) state.SkipWithError("the design failed");
    Filter(state, filter);
  };
}

/// The recurrence of SciPy's sosfilt, as one would write it: for each sample, each section in turn, transposed
/// direct form II, with the states in an array. benchmarks/scipy_sosfilt.py times SciPy itself on the same cases, for
/// a comparison of the two on this machine. The coefficients are those of a stable section; their values cost
/// nothing.
Body PlainSections(int order) {
  return [sections = static_cast<std::size_t>(order / 2)](benchmark::State& state) {
    const std::array<double, 6> section{0.2, 0.4, 0.2, 1, -0.6, 0.2};
    std::vector<std::array<double, 6>> coefficients(sections, section);
    std::vector<std::array<double, 2>> states(sections);
    std::vector<double> samples;
    for (auto _ : state) {
      state.PauseTiming();
      samples = Tone();
      std::ranges::fill(states, std::array<double, 2>{});
      state.ResumeTiming();
      for (double& sample : samples) {
        double x = sample;
        for (std::size_t s = 0; s < sections; ++s) {
          const auto& c = coefficients[s];
          auto& z = states[s];
          const double y = c[0] * x + z[0];
          z[0] = c[1] * x - c[4] * y + z[1];
          z[1] = c[2] * x - c[5] * y;
          x = y;
        }
        sample = x;
      }
      benchmark::DoNotOptimize(samples.data());
    }
  };
}

bool PairFilters() {
  // Below some length the direct sum takes over from the transforms; it must not cost more than they do.
  Pair(fmt::format("fir_{}_taps", kLongestDirectFir), 1, FirFiltering(kLongestDirectFir),
       {fmt::format("{} taps by transforms", kShortTransformedFir), FirFiltering(kShortTransformedFir)});
  for (int order = 2; order <= 20; order += 2) {
    Pair(fmt::format("iir_sections_{}", order / 2), kIirTarget, IirFiltering(order),
         {"sosfilt's loop in C++", PlainSections(order)});
  }
  return true;
}

const bool kFilters = PairFilters();

}  // namespace
}  // namespace korvane::benchmarks
