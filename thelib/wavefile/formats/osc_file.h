#pragma once

#include "wavefile/formats/adv_basic_file.h"

namespace korvane {

/// The capture format `.osc`: the samples as the source delivered them, with their calibration. Up to 4 GiB of them.
class AdvOscFile : public AdvBasicFile {
 private:
  Result<WaveFileHeader> ReadHeader(const File& file) override;
  Status WriteBody(const WaveUpdateMsg& frame, std::size_t first, std::size_t count) override;
  Status WriteHeader(const WaveUpdateMsg& frame);

  std::uint64_t data_offset_ = 0;  ///< Of the file being written.
};

}  // namespace korvane
