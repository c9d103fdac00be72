#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/line_aligned.h"
#include "wave/frame.h"

namespace korvane {

enum class SbqSourceKind : std::uint32_t {
  kDevice = 0x1000000,
  kSum = 0x2000000,
  kDifference = 0x4000000,
  kProduct = 0x8000000,
  kQuotient = 0x10000000,
};

/// A signal that can be asked for: a channel of the frames (1, 2 or the reference wave), or math on two of them.
struct SourceKey {
  SbqSourceKind kind = SbqSourceKind::kDevice;
  int channel = kChannel1;  ///< Of math: operand A.
  int operand = 0;          ///< Of math: operand B.

  static constexpr SourceKey Device(int channel) { return {SbqSourceKind::kDevice, channel, 0}; }
  constexpr bool is_math() const { return kind != SbqSourceKind::kDevice; }

  bool operator==(const SourceKey&) const = default;
};

enum class InterpolationMode : std::int32_t { kNone = 0, kSin = 1, kSpline = 2 };

/// A series in volts and what was measured on it.
struct SbqDatasStruct : Measurements {
  double rms = 0;
  double deviation = 0;
  double lower_mean = 0;  ///< Of the samples below the mean.
  double upper_mean = 0;
  // These three are taken over whole periods, and are 0 without one.
  double cycle_rms = 0;
  double cycle_mean = 0;
  double cycle_deviation = 0;

  LineDoubles samples;
  std::size_t trigger_index = 0;  ///< At most the number of samples.
  std::size_t frames_held = 0;    ///< In roll mode; otherwise 0.
};

/// The header of the frame in the pipeline.
using SbqSourceMsg = FrameHeader;

/// One source as of the current frame. Without samples in that frame, all but the status is of an earlier one.
struct SbqCalMsg {
  const SbqSourceMsg& header;
  const SourceKey key;
  ChannelStatus status = ChannelStatus::kNone;

  double range_top = 0;  ///< The most that the channel can show, in volts.
  double range_bottom = 0;
  bool top_reached = false;
  bool bottom_reached = false;
  bool flat_at_limit = false;  ///< All samples lie at one end of the range.
  bool ac_coupled = false;
  std::int32_t probe_factor = 1;

  SbqDatasStruct data{};

  InterpolationMode interpolation_mode = InterpolationMode::kNone;  ///< Applied to this frame.
  int interpolation_factor = 0;
  int qualifying_frames = 0;             ///< Frames in a row whose signal was fast enough to be interpolated.
  std::uint64_t output_sample_rate = 0;  ///< Of `display`.
  SbqDatasStruct display{};              ///< The samples around the trigger; only while interpolated.

  bool has_samples() const { return HasSamples(status); }
  bool interpolated() const { return interpolation_mode != InterpolationMode::kNone; }
};

}  // namespace korvane
