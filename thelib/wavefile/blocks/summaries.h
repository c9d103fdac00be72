#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "wavefile/blocks/block_info.h"
#include "wavefile/blocks/min_max.h"

namespace korvane {

/// Min/max summary of a block, so that drawing costs the plot's width and not the track's length.
///
/// Its table holds one entry per coarse group of the block, then 256 times as many for the fine groups. Entries past
/// the written end repeat the last written one.
class AbsSummary {
 public:
  /// In memory or in the block's summary file, as the track's description says. `block` outlives the summary.
  static std::unique_ptr<AbsSummary> Create(const BlockFileInfo& block);

  AbsSummary(const AbsSummary&) = delete;
  AbsSummary& operator=(const AbsSummary&) = delete;
  virtual ~AbsSummary() = default;

  /// Takes in at least one sample, written at `offset`; the block now ends with them.
  bool Update(std::span<const std::byte> samples, std::uint64_t offset);
  /// The same for samples of which only the extremes are known: those of each piece of the run from `offset` to `end`,
  /// cut where a fine group begins.
  bool UpdateExtremes(std::span<const MinMax> pieces, std::uint64_t offset, std::uint64_t end);

  /// Entries of the level with `group` samples per entry, all within the written part. They may be put into `buffer`.
  std::span<const MinMax> Read(std::uint64_t group, std::size_t first, std::size_t count,
                               std::vector<MinMax>& buffer) const;
  const MinMax& overall() const { return overall_; }

 protected:
  explicit AbsSummary(const BlockFileInfo& block) : block_(block) {}

  std::size_t CoarseEntries() const { return GroupCount(block_.length, kCoarseGroup); }
  std::size_t TableEntries() const { return CoarseEntries() * (1 + kCoarseGroup / kFineGroup); }
  /// Sets the fine entries of what was written from `offset` to `end`, merging with the entry that holds `offset`.
  using FineEntries = std::function<void(std::span<MinMax> fine)>;
  /// Brings the table up to date for what was written from `offset` to `end`.
  virtual bool Rebuild(std::uint64_t offset, std::uint64_t end, const FineEntries& fill) = 0;
  /// Brings a table that is right up to `offset` up to date.
  void Build(std::span<MinMax> table, std::uint64_t offset, std::uint64_t end, const FineEntries& fill);
  virtual std::span<const MinMax> ReadTable(std::size_t first, std::size_t count,
                                            std::vector<MinMax>& buffer) const = 0;

  const BlockFileInfo& block_;

 private:
  void BuildFine(std::span<MinMax> fine, std::span<const std::byte> samples, std::uint64_t offset) const;
  static void MergeFine(std::span<MinMax> fine, std::span<const MinMax> pieces, std::uint64_t offset,
                        std::uint64_t end);

  std::vector<MinMax> middle_;
  MinMax overall_;
};

}  // namespace korvane
