#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/dsp/filter/example_filters.h"
#include "tests/dsp/pipeline/pipeline_fixture.h"

namespace {
std::atomic<std::size_t> allocations = 0;
}

// These replace the allocator of the whole test program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size);
}
void* operator new(std::size_t size) {
  if (void* memory = operator new(size, std::nothrow)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace korvane::test {
namespace {

TEST_F(Pipeline, AllocatesNothingOnceItRuns) {
  int calls = 0;
  const auto count = [&](auto&&...) { return ++calls > 0; };
  const FilteredSource math{{SbqSourceKind::kQuotient, 1, 2}};
  const FilteredSource fir{kCh1.source, std::make_shared<CFreqFirFilter>(Loaded<CFreqFirFilter>(FreqFirFile()))};
  const FilteredSource iir{kCh2.source, std::make_shared<CIirFilter>(Loaded<CIirFilter>(IirFile()))};
  const Subscription handles[] = {manager_.AddFilterConsumer(math, count), manager_.AddLisaruConsumer(count),
                                  manager_.AddCorrelationConsumer({fir, iir, 256}, count),
                                  manager_.RegisterView(count)};
  const auto spectrum = manager_.AddFftConsumer({{.input = kCh1, .length = 512}, SpectrumStyle::kAverage, true}, count);
  manager_.SetSmoothing(1, true);
  manager_.SetInterpolationEnabled(true);
  header_.interpolation_frequency = 1;
  const WaveUpdateMsg model = Frame(Signal{.period = 10}.Samples(100), Signal{.period = 5, .offset = 2}.Samples(100));

  const auto allocations_in = [&](int frames) {
    const std::size_t before = allocations;
    for (int i = 0; i < frames; ++i) {
      WaveUpdateMsg frame(model, model.format, model.samples.bytes());
      for (const WaveChannelInfo& channel : model.channels) frame.AddChannelCopy(channel);
      frame.roll_mode = header_.roll_mode;
      source_.MeasureFrame(frame, MeasureSettings{}.ForVolts());
      manager_.PostFrame(frame);
    }
    manager_.Flush();
    return allocations - before;
  };
  for (const auto& [roll, mode] :
       {std::pair(false, InterpolationMode::kSin), std::pair(true, InterpolationMode::kSpline)}) {
    header_.roll_mode = roll;
    manager_.SetInterpolationMode(mode);
    EXPECT_GT(allocations_in(115), 0U);
    calls = 0;
    EXPECT_EQ(allocations_in(20), 0U);
    EXPECT_EQ(calls, 5 * 20);
  }
}

}  // namespace
}  // namespace korvane::test
