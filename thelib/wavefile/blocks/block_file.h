#pragma once

#include <memory>
#include <vector>

#include "wavefile/blocks/sample_stores.h"
#include "wavefile/blocks/summaries.h"

namespace korvane {
struct WaveUpdateMsg;
}

namespace korvane {

/// A fixed number of a track's samples together with their summary. Reads are cut to what was written, and give nothing
/// when a file of the block is missing. Its temporary files go with it.
class BlockFile {
 public:
  explicit BlockFile(BlockFileInfo info);

  /// Makes the block serve another stretch of the track, with the storage that it has.
  void Recycle(std::uint64_t first_sample);

  /// The block ends with these samples from now on, also when a disk write fails. They must fit.
  bool Write(std::span<const std::byte> samples, std::uint64_t offset);

  /// Writes `count` samples of a frame's channel, from sample `first` on, in volts into a block of doubles. A block
  /// that reads its samples from the recording takes in only their extremes.
  bool WriteChannel(const WaveUpdateMsg& frame, int id, std::size_t first, std::size_t count, std::uint64_t offset);
  /// For a block that reads its samples from the recording: takes in `count` samples from `offset` on by their
  /// extremes in what `scale` says, those of each piece of the run cut where a fine group begins.
  bool WriteExtremes(std::span<const MinMax> pieces, const CodeScale& scale, std::uint64_t offset, std::uint64_t count);

  /// Returns how many samples there were.
  std::size_t ReadSamples(std::span<double> destination, std::uint64_t first) const;
  /// Up to `count` samples from `first` on where they lie, when the block keeps doubles in memory; else nothing.
  std::span<const double> ViewSamples(std::uint64_t first, std::size_t count) const;
  /// Entries of the level with `group` samples each (see min_max.h). They may be put into `buffer`.
  std::span<const MinMax> ReadSummary(std::uint64_t group, std::size_t first, std::size_t count,
                                      std::vector<MinMax>& buffer) const;
  const MinMax& overall() const { return summary_->overall(); }
  std::uint64_t written_end() const { return info_.written_end; }

 private:
  BlockFileInfo info_;
  std::unique_ptr<AbsPhysicsBlockFile> store_;
  std::unique_ptr<AbsSummary> summary_;
};

}  // namespace korvane
