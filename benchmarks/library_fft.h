#pragma once

#include <fftw3.h>

#include <map>
#include <vector>

#include "benchmarks/paired.h"
#include "tests/support/signals.h"

namespace korvane::benchmarks {

inline std::vector<double> Noise(std::size_t count) { return test::Signal{.amplitude = 0, .noise = 1}.Samples(count); }

/// FFTW's transform of `length` real points, with the plan that FFTW finds fastest by trying them on this machine.
/// Each length is planned once, afresh, without what the plans of other lengths taught.
class PlannedFft {
 public:
  static PlannedFft& OfLength(int length) {
    static std::map<int, PlannedFft> plans;
    return plans.try_emplace(length, length).first->second;
  }

  explicit PlannedFft(int length) : samples_(fftw_alloc_real(length)), bins_(fftw_alloc_complex(length / 2 + 1)) {
    fftw_forget_wisdom();
    plan_ = fftw_plan_dft_r2c_1d(length, samples_, bins_, FFTW_MEASURE);
    std::ranges::copy(Noise(length), samples_);
  }
  PlannedFft(const PlannedFft&) = delete;
  PlannedFft& operator=(const PlannedFft&) = delete;
  ~PlannedFft() {
    fftw_destroy_plan(plan_);
    fftw_free(bins_);
    fftw_free(samples_);
  }

  void Run() { fftw_execute(plan_); }

 private:
  double* samples_;
  fftw_complex* bins_;
  fftw_plan plan_;
};

/// The yardstick of our transform. The plan is made before the clock starts.
inline Body LibraryFft(int length) {
  return [length](benchmark::State& state) {
    PlannedFft& fft = PlannedFft::OfLength(length);
    fft.Run();
    for (auto _ : state) fft.Run();
  };
}

}  // namespace korvane::benchmarks
