#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "wave/frame.h"
#include "wavefile/blocks/block_info.h"
#include "wavefile/blocks/min_max.h"

namespace korvane {

/// Min/max summary of a block, so that drawing costs the plot's width and not the track's length.
///
/// The fine entries, one per fine group, are kept in memory or in the track's summary file, as what they were found
/// in: the block's own values, or the codes of the recording that a track reads its samples from, which become volts
/// only as they are read. A file keeps them at the size of a sample, so a recording of bytes has two bytes of summary
/// per fine group. The coarser levels and the block's extremes are few, and kept in memory as values.
class AbsSummary {
 public:
  /// In memory or in the track's summary file, as the track's description says. `block` outlives the summary.
  static std::unique_ptr<AbsSummary> Create(const BlockFileInfo& block);

  AbsSummary(const AbsSummary&) = delete;
  AbsSummary& operator=(const AbsSummary&) = delete;
  virtual ~AbsSummary() = default;

  /// Takes in at least one sample, written at `offset`; the block now ends with them.
  bool Update(std::span<const std::byte> samples, std::uint64_t offset);
  /// The same for samples of which only the extremes are known, in what `scale` says: those of each piece of the run
  /// from `offset` to `end`, cut where a fine group begins. Pieces of other codes than the block's earlier ones turn
  /// the block's entries into volts.
  bool UpdateExtremes(std::span<const MinMax> pieces, const CodeScale& scale, std::uint64_t offset, std::uint64_t end);

  /// Entries of the level with `group` samples per entry, all within the written part, as values. They may be put
  /// into `buffer`.
  std::span<const MinMax> Read(std::uint64_t group, std::size_t first, std::size_t count,
                               std::vector<MinMax>& buffer) const;
  const MinMax& overall() const { return overall_; }

 protected:
  explicit AbsSummary(const BlockFileInfo& block) : block_(block) {}

  std::size_t FineEntries() const { return GroupCount(block_.length, kCoarseGroup) * (kCoarseGroup / kFineGroup); }
  /// What the fine entries are kept in: codes, or values for a format of kNone.
  const CodeScale& scale() const { return scale_; }

  /// Fine entries as they are kept, as far as there are any. They may be put into `buffer`.
  virtual std::span<const MinMax> ReadFine(std::size_t first, std::size_t count, std::vector<MinMax>& buffer) const = 0;
  /// Keeps fine entries from `first` on. After a change of scale() the first write starts at entry 0.
  virtual bool WriteFine(std::size_t first, std::span<const MinMax> entries) = 0;

  const BlockFileInfo& block_;

 private:
  /// Sets the fine entries of a write, in the block's scale, into `fine`, which begins with entry `first` of the
  /// block; those before the write are already there, and the one that it continues.
  using FillFine = std::function<void(std::span<MinMax> fine, std::size_t first)>;
  /// Brings the levels up to date for what was written from `offset` to `end`, found in `scale`.
  bool Rebuild(std::uint64_t offset, std::uint64_t end, const CodeScale& scale, const FillFine& fill);
  /// Turns the fine entries before `offset` into values, so that values can follow them.
  bool KeepValues(std::uint64_t offset);

  CodeScale scale_;
  std::vector<MinMax> middle_;
  std::vector<MinMax> coarse_;
  MinMax overall_;
};

}  // namespace korvane
