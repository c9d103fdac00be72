#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "wave/channel_info.h"

// The records that a view fills and its plot prints.

namespace korvane {

/// Which of a fixed set of read-outs the user wants to see.
template <typename Item, std::size_t N>
struct ShowFlags {
  std::array<bool, N> shown{};

  constexpr bool& operator[](Item item) { return shown[static_cast<std::size_t>(item)]; }
  constexpr bool operator[](Item item) const { return shown[static_cast<std::size_t>(item)]; }
  constexpr int CountLines() const { return static_cast<int>(std::ranges::count(shown, true)); }
  constexpr bool Any() const { return CountLines() > 0; }

  bool operator==(const ShowFlags&) const = default;
};

/// The readings of a waveform trace, in the order of kMeasureKeys.
enum class Reading {
  kMin,
  kMax,
  kPeakToPeak,
  kRms,
  kMean,
  kSdev,
  kCycleRms,
  kCycleMean,
  kCycleSdev,
  kTop,
  kBase,
  kAmplitude,
  kCycle,
  kFrequency,
  kPhase,
  kPositiveDuty,
  kNegativeDuty,
  kPositivePulseWidth,
  kNegativePulseWidth,
};

/// The names under which the flags are saved, each after the name of its trace.
inline constexpr auto kMeasureKeys = std::to_array<std::string_view>(
    {"SbqDisMin", "SbqDisMax", "SbqDisFengFeng", "SbqDisRms", "SbqDisMean", "SbqDisSdev", "SbqDisCycleRms",
     "SbqDisCycleMean", "SbqDisCycleSdev", "SbqDisTop", "SbqDisBase", "SbqDisAmpl", "SbqDisCycle", "SbqDisSoftFreq",
     "SbqDisPhase", "SbqDisPositiveDuty", "SbqDisNegativeDuty", "SbqDisPositivePulseWidth",
     "SbqDisNegativePulseWidth"});

using MeasureShowFlags = ShowFlags<Reading, kMeasureKeys.size()>;

/// What a first start shows.
constexpr MeasureShowFlags DefaultMeasureShowFlags() {
  MeasureShowFlags flags;
  for (Reading reading : {Reading::kMin, Reading::kMax, Reading::kPeakToPeak, Reading::kFrequency}) {
    flags[reading] = true;
  }
  return flags;
}

/// The figures of a spectrum trace, in the order of kFftKeys.
enum class FftFigure { kHarmonics, kSnr, kSinad, kEnob, kThdDb, kThdPercent, kSfdr };

inline constexpr auto kFftKeys = std::to_array<std::string_view>(
    {"FftDisHarmonicInfo", "FftDisSnr", "FftDisSinad", "FftDisEnob", "FftDisThddB", "FftDisThdPercent", "FftDisSfdr"});

using FftShowFlags = ShowFlags<FftFigure, kFftKeys.size()>;

/// The two labels above the measurement table.
struct ReadoutSwitches {
  bool sample_rate = true;  ///< "SbqDisSample"
  bool hard_freq = true;    ///< "SbqDisHardFreq"

  bool operator==(const ReadoutSwitches&) const = default;
};

/// The latest measurements of one waveform trace. Levels are in volts.
struct ViewMeasureInfo {
  ChannelStatus status = ChannelStatus::kStopped;
  std::uint64_t sample_rate_hz = 0;
  std::uint32_t bytes_per_channel = 0;
  double minimum = 0;
  double maximum = 0;
  double rms = 0;
  double mean = 0;
  double sdev = 0;
  double cycle_rms = 0;
  double cycle_mean = 0;
  double cycle_sdev = 0;
  double range_bottom = 0;  ///< The lowest level the channel can represent; an extreme equal to it is clipped.
  double range_top = 0;
  MeasureValue top{};
  MeasureValue base{};
  bool interpolated = false;
  double frequency_hz = 0;
  MeasureValue positive_duty{};  ///< Percent.
  MeasureValue negative_duty{};
  MeasureValue positive_width_ns{};
  MeasureValue negative_width_ns{};
  double phase_degrees = 0;
  bool ac_coupled = false;
  int probe_factor = 1;

  void Reset(ChannelStatus new_status) { *this = {.status = new_status}; }

  bool operator==(const ViewMeasureInfo&) const = default;
};

/// The reading of a board's hardware frequency counter.
struct HardFreqInfo {
  bool valid = false;            ///< The board has a counter; without one no label is shown.
  bool count_available = false;  ///< It has counted something.
  int channel = kChannel1;
  double frequency_hz = 0;

  bool operator==(const HardFreqInfo&) const = default;
};

/// The latest harmonic analysis of one spectrum trace.
struct ViewHarmonicInfo {
  static constexpr int kHarmonics = 7;

  std::uint32_t amplitude_unit = 1;                 ///< The code of the magnitude unit: 1 V, 2 dBV, 4 dBmV, 8 dBmW.
  std::array<double, kHarmonics> frequencies_hz{};  ///< The fundamental first.
  std::array<double, kHarmonics> amplitudes{};
  double snr_db = 0;
  double sinad_db = 0;
  double enob_bits = 0;
  double thd_db = 0;
  double thd_percent = 0;
  double sfdr_db = 0;

  bool operator==(const ViewHarmonicInfo&) const = default;
};

}  // namespace korvane
