#include "logicmng/capture/mem_file.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/large_memory.h"

namespace korvane {

LogicMemFileCp::LogicMemFileCp(std::string name, LogicMemFileInfo info, std::uint64_t requested_count,
                               std::uint32_t sequence)
    : name_(std::move(name)), info_(std::move(info)), requested_count_(requested_count), sequence_(sequence) {
  if (info_.sample_rate == 0) info_.sample_rate = 1;
}

std::size_t LogicMemFileCp::BlockOf(std::uint64_t position) const {
  // Blocks from a board or a file are full, but for the last.
  if (full_blocks_ + 1 >= blocks_.size()) return std::min<std::size_t>(position / kBlockRecords, blocks_.size() - 1);
  return static_cast<std::size_t>(std::ranges::upper_bound(block_starts_, position) - block_starts_.begin()) - 1;
}

const TransitionRecord& LogicMemFileCp::Record(std::uint64_t position) const {
  const std::size_t block = BlockOf(position);
  return blocks_[block][position - block_starts_[block]];
}

LogicMemFileBlock LogicMemFileCp::MakeBlock() {
  // The bits of the groups of a piece's blocks are allocated together, as a query reads them with the records: one by
  // one, they would lie wherever the heap had room for small things, after other work all over it, a page each.
  using Bits = LogicMemFileBlock::Bits;
  constexpr std::size_t kBlockBytes = kBlockRecords * sizeof(TransitionRecord);
  constexpr std::size_t kPieceBlocks = kLargeMemoryBytes / kBlockBytes;
  constexpr std::size_t kGroups = LogicMemFileBlock::GroupCount(kBlockRecords);
  static_assert(kLargeMemoryBytes % kBlockBytes == 0);
  if (!memory_ || memory_blocks_ == kPieceBlocks) {
    memory_ = AllocateLarge(kLargeMemoryBytes);
    groups_ = std::make_shared<Bits[]>(kPieceBlocks * kGroups);
    memory_blocks_ = 0;
  }
  auto* const records = reinterpret_cast<TransitionRecord*>(memory_.get()) + memory_blocks_ * kBlockRecords;
  LogicMemFileBlock block(std::shared_ptr<TransitionRecord[]>(memory_, records), kBlockRecords,
                          std::shared_ptr<Bits[]>(groups_, groups_.get() + memory_blocks_ * kGroups));
  ++memory_blocks_;
  return block;
}

void LogicMemFileCp::PushBlock(LogicMemFileBlock block, std::uint32_t first_index) {
  // All or nothing: a capture stays sound when memory runs out.
  const std::uint64_t start = RecordCount();
  block_starts_.push_back(start);
  try {
    block_first_.push_back(first_index);
    try {
      blocks_.push_back(std::move(block));
    } catch (...) {
      block_first_.pop_back();
      throw;
    }
  } catch (...) {
    block_starts_.pop_back();
    throw;
  }
  while (full_blocks_ + 1 < blocks_.size() && blocks_[full_blocks_].size() == kBlockRecords) ++full_blocks_;
}

void LogicMemFileCp::Append(std::span<const TransitionRecord> records) {
  while (!records.empty()) {
    if (blocks_.empty() || blocks_.back().full()) PushBlock(MakeBlock(), records[0].index);
    records = records.subspan(blocks_.back().Append(records));
  }
}

void LogicMemFileCp::AddBlock(LogicMemFileBlock block) {
  if (block.empty()) return;
  const std::uint32_t first_index = block[0].index;
  PushBlock(std::move(block), first_index);
}

std::uint32_t LogicMemFileCp::GetLastIndex() const { return blocks_.empty() ? 0 : blocks_.back().back().index; }

std::optional<std::uint64_t> LogicMemFileCp::IndexAt(long double time_ps) const {
  if (!(time_ps >= 0)) return std::nullopt;
  const long double index = time_ps * info_.sample_rate / kPsPerSecond;
  constexpr auto kMost = std::numeric_limits<std::uint64_t>::max();
  return index >= static_cast<long double>(kMost) ? kMost : static_cast<std::uint64_t>(index);
}

std::optional<std::uint64_t> LogicMemFileCp::LastRecordUpTo(std::uint64_t index) const {
  // The last block that starts at or before the index, then the last record in it that does.
  const auto after = std::ranges::upper_bound(block_first_, index);
  if (after == block_first_.begin()) return std::nullopt;
  const auto block = static_cast<std::size_t>(after - block_first_.begin()) - 1;
  const auto records = blocks_[block].records();
  const auto found = std::ranges::upper_bound(records, index, {}, &TransitionRecord::index);
  return block_starts_[block] + static_cast<std::uint64_t>(found - records.begin()) - 1;
}

std::optional<std::uint64_t> LogicMemFileCp::RecordInForce(std::uint64_t index) const {
  if (blocks_.empty() || index > GetLastIndex()) return std::nullopt;
  return LastRecordUpTo(index);
}

LogicMemFileBlock::Bits LogicMemFileCp::BitsOf(std::uint64_t first, std::uint64_t end) const {
  LogicMemFileBlock::Bits bits;
  for (std::size_t block = BlockOf(first); block < blocks_.size() && block_starts_[block] < end; ++block) {
    const std::uint64_t start = block_starts_[block];
    const std::uint64_t from = std::max(first, start) - start;
    bits.Add(blocks_[block].BitsOf(from, std::min<std::uint64_t>(end - start, blocks_[block].size())));
  }
  return bits;
}

// A group or block in which the masked bits hold throughout holds them in every part, so it is skipped whole.
std::optional<std::uint64_t> LogicMemFileCp::LastDiffering(std::uint64_t end, std::uint32_t mask,
                                                           std::uint32_t level) const {
  constexpr std::size_t kGroup = LogicMemFileBlock::kGroupRecords;
  if (end == 0) return std::nullopt;
  std::size_t block = BlockOf(end - 1);
  for (std::size_t at = end - block_starts_[block];; at = blocks_[--block].size()) {
    const LogicMemFileBlock& records = blocks_[block];
    for (; at > 0 && !records.whole().Hold(mask, level); at = (at - 1) / kGroup * kGroup) {
      const std::size_t group_start = (at - 1) / kGroup * kGroup;
      if (records.group(group_start / kGroup).Hold(mask, level)) continue;
      for (std::size_t i = at; i-- > group_start;) {
        if ((records[i].value & mask) != level) return block_starts_[block] + i;
      }
    }
    if (block == 0) return std::nullopt;
  }
}

std::optional<std::uint64_t> LogicMemFileCp::NextDiffering(std::uint64_t first, std::uint32_t mask,
                                                           std::uint32_t level) const {
  constexpr std::size_t kGroup = LogicMemFileBlock::kGroupRecords;
  if (first >= RecordCount()) return std::nullopt;
  std::size_t block = BlockOf(first);
  for (std::size_t at = first - block_starts_[block]; block < blocks_.size(); ++block, at = 0) {
    const LogicMemFileBlock& records = blocks_[block];
    for (; at < records.size() && !records.whole().Hold(mask, level); at = (at / kGroup + 1) * kGroup) {
      if (records.group(at / kGroup).Hold(mask, level)) continue;
      for (std::size_t i = at; i < std::min((at / kGroup + 1) * kGroup, records.size()); ++i) {
        if ((records[i].value & mask) != level) return block_starts_[block] + i;
      }
    }
  }
  return std::nullopt;
}

LogicPlotPoint LogicMemFileCp::PointAt(std::uint64_t position) const {
  const TransitionRecord& record = Record(position);
  return {record.value, static_cast<double>(TimeOfIndex(record.index))};
}

bool LogicMemFileCp::GetValueAt(LogicPlotPoint& probe) const {
  const auto index = IndexAt(probe.time_ps);
  const auto position = index ? RecordInForce(*index) : std::nullopt;
  if (!position) return false;
  probe = PointAt(*position);
  return true;
}

int LogicMemFileCp::FindEdges(int channel, LogicPlotPoint& probe, LogicPlotPoint& second, LogicPlotPoint& third) const {
  const std::uint32_t mask = std::uint32_t{1} << (static_cast<unsigned>(channel) % 32);
  const auto index = IndexAt(probe.time_ps);
  const auto in_force = index ? RecordInForce(*index) : std::nullopt;
  if (!in_force) return 0;

  const auto before = LastDiffering(*in_force, mask, Record(*in_force).value & mask);
  if (!before) return 0;
  const std::uint64_t edge = *before + 1;
  probe = PointAt(edge);
  const auto next = NextDiffering(edge, mask, Record(edge).value & mask);
  if (!next) return 1;
  second = PointAt(*next);
  const auto after = NextDiffering(*next, mask, Record(*next).value & mask);
  if (!after) return 2;
  third = PointAt(*after);
  return 3;
}

}  // namespace korvane
