#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "wavefile/blocks/block_file.h"
#include "wavefile/blocks/summary_file.h"
#include "wavefile/tracks/envelope_track.h"

namespace korvane {

class ColumnMap;
class TempFileMng;

/// How a WaveTrack cuts its samples into blocks, and where they lie on the x axis.
struct BlockLayout {
  std::uint64_t block_length = 0;
  double x_start = 0;
  double time_per_block = 0;
  /// A further block replaces the oldest one. None: the track grows without limit.
  std::optional<std::size_t> max_blocks = 1;
};

/// A trace of evenly spaced samples, kept in blocks with min/max summaries.
class WaveTrack final : public EnvelopeTrack {
 public:
  /// `temp_files` names the files of a disk track and outlives it. A memory track needs none.
  WaveTrack(std::string name, WaveTrackInfo info, const BlockLayout& layout, TempFileMng* temp_files);

  std::uint64_t GetLength() const override;
  std::optional<TrackRange> GetXRange() const override;
  double GetSampleInterval(double fallback) const override;

  /// Drops all samples.
  void Clear();
  /// Adds to the offset from the x start given at construction. Moves made in other ways are lost.
  void AddXOffset(double dx);
  void MoveStart(double dx) override;

  /// A write that starts inside a block continues the newest block. When a disk block cannot be written the track
  /// still grows and stays usable, with values missing.
  bool WriteSamples(TrackSamples samples, std::uint64_t position) override;
  bool WriteSamplesTriggered(TrackSamples samples, std::uint64_t position, std::int64_t trigger_index) override;
  bool AppendSamples(TrackSamples samples) override;
  /// A track that reads its samples from the recording summarises them without converting each.
  bool AppendChannel(const WaveUpdateMsg& frame, int id) override;
  bool AppendExtremes(std::uint64_t count, std::span<const MinMax> fine, const CodeScale& scale) override;
  std::size_t ReadBlock(std::span<double> destination, std::uint64_t first) override;

 private:
  std::optional<TrackRange> GetDrawnRange(bool /*log_x*/) const override { return GetXRange(); }
  void Fill(plotpoints& request) override;
  void FillFromBlock(ColumnMap& map, std::size_t index, std::uint64_t step);

  /// A new block at the end of the list, or the oldest one moved there.
  BlockFile& NextBlock(std::uint64_t first_sample);
  double XSpanOf(double samples) const;

  BlockLayout layout_;
  TempFileMng* temp_files_;
  std::unique_ptr<SummaryFile> summary_file_;  ///< Of a disk track; its blocks go first.
  std::deque<std::unique_ptr<BlockFile>> blocks_;
  std::uint64_t running_end_ = 0;
  double x_start_;
  double x_offset_ = 0;
  std::vector<double> sample_buffer_;
  std::vector<MinMax> summary_buffer_;
};

}  // namespace korvane
