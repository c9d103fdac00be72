#include <fmt/format.h>

#include <vector>

#include "benchmarks/library_fft.h"
#include "benchmarks/paired.h"
#include "numeric/fft/fft_engine.h"
#include "numeric/window/window.h"
#include "platform/line_aligned.h"

namespace korvane::benchmarks {
namespace {

constexpr double kFftTarget = 0.8;

bool PairFft(int length) {
  const auto ours = [length](benchmark::State& state) {
    const std::vector<double> noise = Noise(length);
    // On cache lines, as FFTW's arrays are and as the library's callers keep theirs.
    const LineDoubles samples(noise.begin(), noise.end());
    LineDoubles re(length / 2 + 1), im(re.size());
    FftEngine engine;
    engine.Forward(samples, re, im, length);
    for (auto _ : state) engine.Forward(samples, re, im, length);
  };
  return Pair("fft_" + std::to_string(length), kFftTarget, ours, {"FFTW, measured plan", LibraryFft(length)});
}

/// A spectrum of a short record, padded with zeros to a long transform, against FFTW's transform of the padded record.
bool PairPaddedFft(int length, int record) {
  const auto ours = [length, record](benchmark::State& state) {
    const std::vector<double> noise = Noise(length);
    LineDoubles samples(noise.begin(), noise.end());
    std::fill(samples.begin() + record, samples.end(), 0.0);
    LineDoubles re(length / 2 + 1), im(re.size());
    FftEngine engine;
    engine.Forward(samples, re, im, record, record);
    for (auto _ : state) engine.Forward(samples, re, im, record, record);
  };
  return Pair(fmt::format("fft_{}_of_{}", length, record), kFftTarget, ours,
              {"FFTW, measured plan", LibraryFft(length)});
}

bool PairFfts() {
  for (int length = 1024; length <= (1 << 20); length *= 2) PairFft(length);
  // The spectra of an Ombe2062's frames, at the usual length and the longest.
  return PairPaddedFft(262144, 32768) && PairPaddedFft(1 << 20, 32768);
}

const bool kFfts = PairFfts();

void DolphChebyshevWindow(benchmark::State& state) {
  std::vector<double> window(state.range());
  for (auto _ : state) benchmark::DoNotOptimize(window_generate(WindowType::kDolphChebyshev, 100, window));
}
BENCHMARK(DolphChebyshevWindow)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::benchmarks
