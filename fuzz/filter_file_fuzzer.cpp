#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "dsp/filter/freq_fir_filter.h"
#include "dsp/filter/iir_filter.h"
#include "dsp/filter/window_fir_filter.h"

namespace {

/// The root search is quadratic, and would take the fuzzer's time for itself on long filters.
constexpr int kMostZerosToFind = 64;
constexpr std::size_t kPoints = 16;

/// Whatever a filter accepts, everything that the programs then ask of it must work.
void LoadAndUse(korvane::CBasicFilter&& filter, std::string_view bytes) {
  if (filter.LoadBytes(bytes) != filter.IsDesigned()) std::abort();
  if (!filter.IsDesigned()) return;
  filter.GetReport();
  filter.MakeAutoName({});
  filter.GetMagnitudeDb(kPoints);
  filter.GetPhase(kPoints);
  filter.GetGroupDelay(kPoints);
  filter.GetStepResponse();
  if (filter.GetZeroCount() <= kMostZerosToFind) filter.GetZeros();
  std::vector<std::int32_t> samples(kPoints, 1000);
  filter.FilterInts(samples);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LoadAndUse(korvane::CWindowFirFilter(), bytes);
  LoadAndUse(korvane::CFreqFirFilter(), bytes);
  LoadAndUse(korvane::CIirFilter(), bytes);
  return 0;
}
