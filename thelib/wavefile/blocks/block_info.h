#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "wavefile/blocks/track_info.h"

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

}  // namespace korvane
