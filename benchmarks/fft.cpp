#include <fftw3.h>

#include <random>
#include <vector>

#include "benchmarks/paired.h"
#include "numeric/fft/fft_engine.h"
#include "numeric/window/window.h"

namespace korvane::benchmarks {
namespace {

std::vector<double> Noise(std::size_t count) {
  std::mt19937 random;
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<double> samples(count);
  for (double& sample : samples) sample = uniform(random);
  return samples;
}

bool PairFft(int length) {
  const auto ours = [length](benchmark::State& state) {
    const std::vector<double> samples = Noise(length);
    std::vector<double> re(length / 2 + 1), im(re.size());
    FftEngine engine;
    engine.Forward(samples, re, im, length);
    for (auto _ : state) engine.Forward(samples, re, im, length);
  };
  const auto yardstick = [length](benchmark::State& state) {
    double* const samples = fftw_alloc_real(length);
    fftw_complex* const bins = fftw_alloc_complex(length / 2 + 1);
    const fftw_plan plan = fftw_plan_dft_r2c_1d(length, samples, bins, FFTW_ESTIMATE);
    std::ranges::copy(Noise(length), samples);
    fftw_execute(plan);
    for (auto _ : state) fftw_execute(plan);
    fftw_destroy_plan(plan);
    fftw_free(bins);
    fftw_free(samples);
  };
  return Pair("fft_" + std::to_string(length), 2.0, ours, yardstick);
}

const bool kFfts = PairFft(65536) && PairFft(262144) && PairFft(1048576);

void DolphChebyshevWindow(benchmark::State& state) {
  std::vector<double> window(state.range());
  for (auto _ : state) benchmark::DoNotOptimize(window_generate(WindowType::kDolphChebyshev, 100, window));
}
BENCHMARK(DolphChebyshevWindow)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::benchmarks
