#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "logicmng/capture/logic_points.h"
#include "logicmng/capture/mem_file_block.h"
#include "logicmng/capture/mem_file_info.h"

namespace korvane {

/// One logic capture in memory, from a board or a file: its description and its transition records, in blocks.
///
/// Records ascend by index across the blocks, and consecutive ones differ in value, but the last may repeat its
/// predecessor's value or index: it marks where the capture ends. Between the last record of a block and the first of
/// the next, the value of the earlier one holds. Times are picoseconds: index x 10^12 / rate, in extended precision.
///
/// One thread fills a capture; afterwards one thread at a time may query it. The queries find the window by binary
/// search and skip whole groups of records by their AND and OR, so what they cost hardly grows with the capture.
class LogicMemFileCp {
 public:
  /// A rate of 0, which readers and sources refuse, is taken as 1 Hz, so that no time is infinite.
  LogicMemFileCp(std::string name, LogicMemFileInfo info, std::uint64_t requested_count = 0,
                 std::uint32_t sequence = 0);

  /// The key under which the open captures and the plots know it: the path of a file, or a name made from rate,
  /// count and sequence number for a capture from a board.
  const std::string& name() const { return name_; }
  /// Samples asked of the board; 0 for a file.
  std::uint64_t requested_count() const { return requested_count_; }
  std::uint32_t sequence() const { return sequence_; }
  const LogicMemFileInfo& info() const { return info_; }
  LogicMemFileInfo& info() { return info_; }

  std::size_t BlockCount() const { return blocks_.size(); }
  const LogicMemFileBlock& Block(std::size_t block) const { return blocks_[block]; }
  std::uint64_t RecordCount() const { return blocks_.empty() ? 0 : block_starts_.back() + blocks_.back().size(); }
  /// By position among all records.
  const TransitionRecord& Record(std::uint64_t position) const;

  /// Opens a new block of `kBlockRecords` first when the last is full. Throws `std::bad_alloc` when memory runs out.
  void Append(TransitionRecord record) {
    if (blocks_.empty() || blocks_.back().full()) PushBlock(MakeBlock(), record.index);
    blocks_.back().Append(record);
  }
  void Append(std::span<const TransitionRecord> records);
  /// Room at the end of the last block for records written in place, in a new block when that is full, whose first
  /// record will have the index `first_index`. `TakeIn` takes them in; until then the capture does not hold them.
  std::span<TransitionRecord> Room(std::uint32_t first_index) {
    if (blocks_.empty() || blocks_.back().full()) PushBlock(MakeBlock(), first_index);
    return blocks_.back().Room();
  }
  /// `LogicMemFileBlock::AddBits` and `LogicMemFileBlock::TakeIn` of the last block, for the writer into `Room`, which
  /// gathers the bits of what it writes.
  void AddBits(std::size_t group, const LogicMemFileBlock::Bits& bits) { blocks_.back().AddBits(group, bits); }
  void TakeIn(std::size_t count) { blocks_.back().TakeIn(count); }
  /// Drops an empty block.
  void AddBlock(LogicMemFileBlock block);
  /// An empty block of `kBlockRecords` in memory that the capture takes in large portions, which is faster to fill.
  LogicMemFileBlock MakeBlock();

  /// Of the last record; 0 without one.
  std::uint32_t GetLastIndex() const;
  long double TimeOfIndex(std::uint64_t index) const { return index * kPsPerSecond / info_.sample_rate; }
  double GetSamplePeriodPs() const { return static_cast<double>(kPsPerSecond / info_.sample_rate); }
  double GetDurationPs() const { return static_cast<double>(TimeOfIndex(GetLastIndex())); }
  /// The sample at that time, truncated; none before 0.
  std::optional<std::uint64_t> IndexAt(double time_ps) const { return IndexAt(static_cast<long double>(time_ps)); }
  std::optional<std::uint64_t> IndexAt(long double time_ps) const;

  /// The position of the record in force at sample `index`: the last one at or before it. None before the first record
  /// and after the last.
  std::optional<std::uint64_t> RecordInForce(std::uint64_t index) const;
  /// The position of the last record at or before `index`, also after the last record.
  std::optional<std::uint64_t> LastRecordUpTo(std::uint64_t index) const;

  /// Reduces the window `[points.start_ps, points.end_ps]` to columns. False, with no entries, for an empty window, one
  /// that starts at or after the end of the capture or is narrower than one sample, and for a capture without records.
  /// A window that the capture goes on after ends with an entry at column `pixel_num` that holds the last value.
  bool FillPoints(logicpoints& points) const;
  /// Sets the probe to the value and time of the record in force at its time. False before the first record, after the
  /// last and at negative times.
  bool GetValueAt(LogicPlotPoint& probe) const;
  /// For channel `channel mod 32`: the edge that began the level in force at the probe's time, and the next two edges,
  /// as value and time. Returns how many of the three it found: 0 also when the level began with the capture.
  int FindEdges(int channel, LogicPlotPoint& probe, LogicPlotPoint& second, LogicPlotPoint& third) const;

 private:
  /// The bits of each block apart from the blocks, and of each run of `kRunBlocks` blocks: a query over a long stretch
  /// reads these and not the blocks. Brought up to date by the queries, as only the last block still changes.
  struct Summary {
    std::vector<LogicMemFileBlock::Bits> blocks;
    std::vector<LogicMemFileBlock::Bits> runs;
  };
  static constexpr std::size_t kRunBlocks = 64;

  void PushBlock(LogicMemFileBlock block, std::uint32_t first_index);
  std::size_t BlockOf(std::uint64_t position) const;
  const Summary& Summarised() const;
  /// Of the records from `first` to before `end`, together with `known`, which may hold the bits of some of them: what
  /// adds nothing to those known by then, a block or a group, is not read.
  LogicMemFileBlock::Bits BitsOf(std::uint64_t first, std::uint64_t end, LogicMemFileBlock::Bits known) const;
  /// `LastRecordUpTo`, for an `index` at or after that of the record at `from`: searched from there.
  std::uint64_t LastRecordFrom(std::uint64_t from, std::uint64_t index) const;
  /// The nearest position before `end` whose value has other bits in `mask` than `level`.
  std::optional<std::uint64_t> LastDiffering(std::uint64_t end, std::uint32_t mask, std::uint32_t level) const;
  /// The first such position from `first` on.
  std::optional<std::uint64_t> NextDiffering(std::uint64_t first, std::uint32_t mask, std::uint32_t level) const;
  LogicPlotPoint PointAt(std::uint64_t position) const;
  bool Reduce(logicpoints& points) const;

  std::string name_;
  LogicMemFileInfo info_;
  std::uint64_t requested_count_;
  std::uint32_t sequence_;
  std::vector<LogicMemFileBlock> blocks_;
  std::vector<std::uint64_t> block_starts_;  ///< The position of each block's first record.
  std::vector<std::uint32_t> block_first_;   ///< Its index, apart from the records for a faster search.
  std::size_t full_blocks_ =
      0;  ///< Of `kBlockRecords`, from the first on; while all but the last are, none is searched.
  std::shared_ptr<std::byte[]> memory_;                ///< Where the next blocks will keep their records.
  std::shared_ptr<LogicMemFileBlock::Bits[]> groups_;  ///< And the bits of their groups.
  std::size_t memory_blocks_ = 0;                      ///< Blocks that have their records there already.

  mutable Summary summary_;
  /// The last reduction, for a plot that paints the same window again.
  mutable logicpoints cached_;
  mutable std::uint64_t cached_records_ = 0;
  mutable bool cached_result_ = false;
};

}  // namespace korvane
