#include "device/sources/scope/rate_choice.h"

#include <algorithm>
#include <array>

#include "platform/numbers.h"

namespace korvane {
namespace {

std::uint32_t FirstRateFrom(RateTable rates, std::size_t first_choice, std::uint64_t needed) {
  for (std::size_t i = first_choice; i < rates.size(); ++i) {
    if (rates[i] >= needed) return rates[i];
  }
  return rates.back();
}

std::uint32_t RateBelow(RateTable rates, std::uint32_t rate) {
  for (std::size_t i = rates.size() - 1; i > 0; --i) {
    if (rates[i] == rate) return rates[i - 1];
  }
  return rate;
}

bool MovedOverOnePercent(const FrequencyReading& reading) {
  const auto [low, high] = std::minmax(reading.hz, reading.previous_hz);
  return high - low > reading.hz / 100;
}

}  // namespace

std::uint32_t RateForSamplesInSpan(RateTable rates, double samples, double span_ns) {
  return span_ns > 0 ? FirstRateFrom(rates, 0, Truncate<std::uint32_t>(samples * 1e9 / span_ns)) : rates.back();
}

std::uint32_t RateForFrequency(RateTable rates, std::uint32_t rate, const FrequencyReading& reading,
                               std::size_t first_choice) {
  constexpr std::uint64_t kSamplesPerPeriod = 100;
  constexpr std::uint64_t kMostSamplesPerPeriod = 1000;
  if (!reading.valid) return RateBelow(rates, rate);
  if (reading.hz == reading.previous_hz) return rate;
  if (!MovedOverOnePercent(reading) && reading.hz * kMostSamplesPerPeriod >= rate) return rate;
  return FirstRateFrom(rates, first_choice, reading.hz * kSamplesPerPeriod);
}

std::uint32_t RateForFrequencyBand(RateTable rates, std::uint32_t rate, const FrequencyReading& reading) {
  constexpr std::size_t kFewestRates = 4;
  // For four, five and six rates: the frequency above which entry 1, 2 and so on is taken.
  constexpr std::array<std::array<std::uint32_t, 5>, 3> kBandsHz{{
      {20, 10'000, 480'000},
      {10, 100, 10'000, 480'000},
      {10, 100, 1000, 10'000, 480'000},
  }};
  if (!reading.valid) return RateBelow(rates, rate);
  if (!MovedOverOnePercent(reading) || rates.size() < kFewestRates || rates.size() >= kFewestRates + kBandsHz.size()) {
    return rate;
  }
  const auto& bands = kBandsHz[rates.size() - kFewestRates];
  std::size_t entry = 0;
  while (entry + 1 < rates.size() && reading.hz > bands[entry]) ++entry;
  return rates[entry];
}

std::vector<std::uint32_t> WithDecimatedRates(RateTable rates) {
  std::vector<std::uint32_t> all;
  for (const std::uint32_t divisor : {1000, 100, 10}) {
    if (rates.front() >= divisor) all.push_back(rates.front() / divisor);
  }
  all.insert(all.end(), rates.begin(), rates.end());
  return all;
}

}  // namespace korvane
