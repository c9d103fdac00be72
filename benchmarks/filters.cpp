#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/filter/iir_filter.h"
#include "dsp/filter/window_fir_filter.h"

namespace korvane::benchmarks {
namespace {

/// The most samples of a frame that are filtered.
constexpr std::size_t kBlockLength = 65536;

CWindowFirFilter LowPassFir(benchmark::State& state) {
  CWindowFirFilter filter;
  filter.Draft().length = static_cast<int>(state.range());
  if (!filter.Design()) state.SkipWithError("the design failed");
  return filter;
}

void FilterBlocks(benchmark::State& state, const CBasicFilter& filter) {
  std::vector<double> tone(kBlockLength), block;
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = std::sin(static_cast<double>(i));
  for (auto _ : state) filter.FilterDoubles(block = tone);
}

void FirZeros(benchmark::State& state) {
  const CWindowFirFilter filter = LowPassFir(state);
  for (auto _ : state) benchmark::DoNotOptimize(filter.GetZeros());
}
BENCHMARK(FirZeros)->Arg(1000)->Arg(4096)->Unit(benchmark::kMillisecond);

void FirFiltering(benchmark::State& state) { FilterBlocks(state, LowPassFir(state)); }
BENCHMARK(FirFiltering)->Arg(16)->Arg(400)->Arg(4096)->Unit(benchmark::kMillisecond);

void IirFiltering(benchmark::State& state) {
  CIirFilter filter;
  filter.Draft().order = static_cast<int>(state.range());
  if (!filter.Design()) state.SkipWithError("the design failed");
  FilterBlocks(state, filter);
}
BENCHMARK(IirFiltering)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::benchmarks
