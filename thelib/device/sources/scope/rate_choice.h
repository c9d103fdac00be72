#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvane {

/// A board's sample rates in Hz: ascending, and never empty.
using RateTable = std::span<const std::uint32_t>;

/// Boards that stream straight to the host never run slower; lower rates are made by decimation.
inline constexpr std::uint32_t kLowestStreamingRate = 1'000'000;

/// What the automatic setup has measured in its last two frames.
struct FrequencyReading {
  std::uint32_t hz = 0;
  std::uint32_t previous_hz = 0;
  bool valid = false;
};

/// The lowest rate that puts `samples` into the span; the highest when none does, or there is no span.
std::uint32_t RateForSamplesInSpan(RateTable rates, double samples, double span_ns);

/// The next rate to try in an automatic setup: a step down when nothing was measured, else about a hundred samples a
/// period, chosen from entry `first_choice` on.
std::uint32_t RateForFrequency(RateTable rates, std::uint32_t rate, const FrequencyReading& reading,
                               std::size_t first_choice);

/// The same by the fixed frequency bands of the boards that have four to six rates and no decimation.
std::uint32_t RateForFrequencyBand(RateTable rates, std::uint32_t rate, const FrequencyReading& reading);

/// The board's rates behind a thousandth, a hundredth and a tenth of its lowest, which the host makes by decimation.
std::vector<std::uint32_t> WithDecimatedRates(RateTable rates);

}  // namespace korvane
