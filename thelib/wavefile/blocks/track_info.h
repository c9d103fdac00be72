#pragma once

#include <cstdint>
#include <string>

#include "wave/sample_format.h"

namespace korvane {

enum class TrackStorage { kDisk, kMemory };

/// What a track holds and where it keeps it.
struct WaveTrackInfo {
  WaveTrackInfo(SampleFormat format, int channel_id, std::uint64_t rate_hz)
      : sample_format(format), channel(channel_id), sample_rate(rate_hz) {}

  TrackStorage storage = TrackStorage::kMemory;
  /// The group of the track: the path of the file that it shows, empty for live traces. A disk track needs one.
  std::string label;
  /// For a disk track: the samples stay in the `.osc` file named by the label, and are read from there in volts.
  bool file_backed = false;
  SampleFormat sample_format;
  int channel;
  std::uint64_t sample_rate;  ///< Hertz.
};

}  // namespace korvane
