#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "wavefile/blocks/track_info.h"

namespace korvane {

class SummaryFile;

/// One block of a track. Kept small: a recording may have hundreds of thousands.
struct BlockFileInfo {
  const WaveTrackInfo* track = nullptr;
  SummaryFile* summary_file = nullptr;  ///< Of a disk block: its track's, which outlives the block.
  std::string raw_path;                 ///< Of a disk block that keeps its own samples.
  std::uint64_t first_sample = 0;       ///< Within the track.
  std::uint64_t length = 0;             ///< Samples that fit.
  std::uint64_t written_end = 0;        ///< Where the last write ended.

  std::size_t sample_bytes() const { return BytesPerSample(track->sample_format); }
};

}  // namespace korvane
