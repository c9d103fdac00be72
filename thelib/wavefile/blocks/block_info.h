#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "wavefile/tracks/track_info.h"

namespace korvane {

/// One block of a track. Kept small: a recording may have hundreds of thousands.
struct BlockFileInfo {
  const WaveTrackInfo* track = nullptr;
  std::string summary_path;        ///< Of a disk block.
  std::uint64_t first_sample = 0;  ///< Within the track.
  std::uint64_t length = 0;        ///< Samples that fit.
  std::uint64_t written_end = 0;   ///< Where the last write ended.

  std::string raw_path() const { return summary_path.empty() ? std::string() : summary_path + "raw"; }
  std::size_t sample_bytes() const { return BytesPerSample(track->sample_format); }
};

/// Converts samples from sample `first` on without scaling them. Returns how many there were.
std::size_t SamplesToDoubles(SampleFormat format, std::span<const std::byte> samples, std::size_t first,
                             std::span<double> destination);

}  // namespace korvane
