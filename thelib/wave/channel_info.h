#pragma once

#include <cstdint>
#include <limits>

namespace korvane {

inline constexpr int kChannel1 = 1;
inline constexpr int kChannel2 = 2;
/// The reference wave travels as a channel of its own.
inline constexpr int kReferenceChannel = 4;

/// What a frame says about one channel. Only the first two come with samples; the rest are notices.
enum class ChannelStatus : std::int32_t {
  kNone = 0,  ///< The frame does not mention the channel.
  kFirstFrame = 1,
  kNextFrame = 2,
  kWaitingForTrigger = 4,
  kSingleDone = 8,
  kAutoSetup = 16,
  kStopped = 32,
  kCleared = 64,  ///< What was shown is void: an automatic setup or a rolling display begins.
};

constexpr bool HasSamples(ChannelStatus status) {
  return status == ChannelStatus::kFirstFrame || status == ChannelStatus::kNextFrame;
}

/// Whether the channel's trace is to be taken off the screen.
constexpr bool EndsTrace(ChannelStatus status) {
  return status == ChannelStatus::kStopped || status == ChannelStatus::kCleared;
}

/// The status of frame `frame_number` of a capture, counted from 1.
constexpr ChannelStatus StatusOfFrame(std::uint32_t frame_number) {
  return frame_number == 1 ? ChannelStatus::kFirstFrame : ChannelStatus::kNextFrame;
}

/// A result that a signal may not have.
struct MeasureValue {
  bool valid = false;
  double value = 0;

  bool operator==(const MeasureValue&) const = default;
};

/// What is measured on one channel. Levels are in the unit of the samples: codes in a frame, volts in the pipeline.
struct Measurements {
  double minimum = 0;  ///< In a frame: the mean of the cycles' troughs, where there are cycles.
  double maximum = 0;  ///< Likewise of their peaks.
  MeasureValue top{};
  MeasureValue base{};
  double mean = 0;
  double fft_frequency_hz = 0;
  double frequency_hz = 0;
  bool frequency_valid = false;
  double phase_degrees = 0;      ///< Of the first sample; a rising crossing of the mean is 0.
  MeasureValue positive_duty{};  ///< Percent.
  MeasureValue negative_duty{};
  MeasureValue positive_width_ns{};
  MeasureValue negative_width_ns{};

  bool operator==(const Measurements&) const = default;
};

/// How the codes of a channel become volts.
struct ChannelCalibration {
  double gain = 1;    ///< Volts per code.
  double offset = 0;  ///< Volts, added after the gain.
  double zoom = 1;    ///< The user's scale factor.
  double bias = 0;    ///< The user's offset in volts.
  std::int32_t probe_factor = 1;
  std::int32_t highest_code = std::numeric_limits<std::int32_t>::max();
  std::int32_t lowest_code = -std::numeric_limits<std::int32_t>::max();
  bool invert = false;  ///< Left to the consumers: no conversion here applies it.
  bool ac_coupled = false;

  constexpr double volts_per_code() const { return probe_factor * gain * zoom; }
  constexpr double volts_at_zero() const { return (offset + bias) * probe_factor * zoom; }
  constexpr double ToVolts(double code) const { return volts_per_code() * code + volts_at_zero(); }

  bool operator==(const ChannelCalibration&) const = default;
};

/// One channel of a frame.
struct WaveChannelInfo {
  int id = kChannel1;
  ChannelStatus status = ChannelStatus::kNone;
  ChannelCalibration calibration{};
  Measurements measured{};

  void SetCalibration(const ChannelCalibration& value) { calibration = value; }
  void ResetMeasurements() { measured = {}; }

  bool operator==(const WaveChannelInfo&) const = default;
};

}  // namespace korvane
