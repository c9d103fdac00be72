#pragma once

#include <fftw3.h>

#include <vector>

#include "benchmarks/paired.h"
#include "tests/support/signals.h"

namespace korvane::benchmarks {

inline std::vector<double> Noise(std::size_t count) { return test::Signal{.amplitude = 0, .noise = 1}.Samples(count); }

/// The yardstick of all work on samples: FFTW's transform of `length` real points.
inline Body LibraryFft(int length) {
  return [length](benchmark::State& state) {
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
}

}  // namespace korvane::benchmarks
