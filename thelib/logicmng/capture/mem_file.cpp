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

namespace {

/// The first of `records` from `low` on whose index lies after `index`, where those before `low` do not and where
/// `low_index` and `end_index` bound the indexes from `low` to the end. It looks first where the index would lie if
/// those between were spread evenly, then a few growing steps around there, and searches by halves what is left: a
/// column's last record then takes one or two lines of the cache to find, not one for each halving of the block.
std::size_t FirstAfter(std::span<const TransitionRecord> records, std::size_t low, std::uint64_t index,
                       std::uint64_t low_index, std::uint64_t end_index) {
  constexpr std::size_t kMostStep = 16;
  std::size_t high = records.size();
  const auto after = [&](std::size_t at) { return records[at].index > index; };
  if (low < high && low_index <= index && index < end_index) {
    const std::size_t guess = std::min(
        high - 1, low + static_cast<std::size_t>((index - low_index) * (high - low) / (end_index - low_index)));
    if (after(guess)) {
      high = guess;
      for (std::size_t step = 1; step <= kMostStep && high > low; step *= 2) {
        const std::size_t at = high - std::min(step, high - low);
        if (!after(at)) {
          low = at + 1;
          break;
        }
        high = at;
      }
    } else {
      low = guess + 1;
      for (std::size_t step = 1; step <= kMostStep && low < high; step *= 2) {
        const std::size_t at = std::min(low + step, high) - 1;
        if (after(at)) {
          high = at;
          break;
        }
        low = at + 1;
      }
    }
  }
  const auto first = records.begin();
  return static_cast<std::size_t>(
      std::partition_point(first + low, first + high,
                           [&](const TransitionRecord& record) { return record.index <= index; }) -
      first);
}

}  // namespace

std::uint64_t LogicMemFileCp::LastRecordFrom(std::uint64_t from, std::uint64_t index) const {
  std::size_t block = BlockOf(from);
  std::size_t low = from - block_starts_[block] + 1;
  std::uint64_t low_index = blocks_[block][low - 1].index;
  if (block + 1 < blocks_.size() && block_first_[block + 1] <= index) {
    // A later block, found in growing steps from the next one and then by halves: a column spans few blocks.
    const auto firsts = block_first_.begin();
    std::size_t below = block + 1;
    std::size_t step = 1;
    for (; below + step < block_first_.size() && block_first_[below + step] <= index; step *= 2) below += step;
    const auto end = firsts + static_cast<std::ptrdiff_t>(std::min(below + step, block_first_.size()));
    block = static_cast<std::size_t>(std::upper_bound(firsts + static_cast<std::ptrdiff_t>(below) + 1, end, index) -
                                     firsts) -
            1;
    low = 0;
    low_index = block_first_[block];
  }
  const auto records = blocks_[block].records();
  const std::uint64_t end_index = block + 1 < blocks_.size() ? block_first_[block + 1]
                                  : records.empty()          ? low_index + 1
                                                             : std::uint64_t{records.back().index} + 1;
  // None of a block's records before the index: the last record before the block.
  return block_starts_[block] + FirstAfter(records, low, index, low_index, end_index) - 1;
}

const LogicMemFileCp::Summary& LogicMemFileCp::Summarised() const {
  // Only the last block still changes, and the run that holds it.
  const auto same = [](const LogicMemFileBlock::Bits& one, const LogicMemFileBlock::Bits& other) {
    return one.all_set == other.all_set && one.any_set == other.any_set;
  };
  if (summary_.blocks.size() == blocks_.size() &&
      (blocks_.empty() || same(summary_.blocks.back(), blocks_.back().whole()))) {
    return summary_;
  }
  const std::size_t from = summary_.blocks.empty() ? 0 : summary_.blocks.size() - 1;
  summary_.blocks.resize(blocks_.size());
  for (std::size_t block = from; block < blocks_.size(); ++block) summary_.blocks[block] = blocks_[block].whole();
  summary_.runs.resize((blocks_.size() + kRunBlocks - 1) / kRunBlocks);
  for (std::size_t run = from / kRunBlocks; run < summary_.runs.size(); ++run) {
    LogicMemFileBlock::Bits bits;
    const std::size_t end = std::min((run + 1) * kRunBlocks, blocks_.size());
    for (std::size_t block = run * kRunBlocks; block < end; ++block) bits.Add(summary_.blocks[block]);
    summary_.runs[run] = bits;
  }
  return summary_;
}

LogicMemFileBlock::Bits LogicMemFileCp::BitsOf(std::uint64_t first, std::uint64_t end,
                                               LogicMemFileBlock::Bits known) const {
  if (first >= end) return known;
  const Summary& summary = Summarised();
  const std::size_t head = BlockOf(first);
  const std::size_t tail = BlockOf(end - 1);
  const auto block_end = [&](std::size_t block) { return block_starts_[block] + blocks_[block].size(); };
  // The blocks that lie wholly in the range first, by runs where whole runs do.
  const std::size_t whole_from = first == block_starts_[head] ? head : head + 1;
  const std::size_t whole_to = end >= block_end(tail) ? tail + 1 : tail;
  for (std::size_t block = whole_from; block < whole_to;) {
    if (block % kRunBlocks == 0 && block + kRunBlocks <= whole_to) {
      known.Add(summary.runs[block / kRunBlocks]);
      block += kRunBlocks;
    } else {
      known.Add(summary.blocks[block++]);
    }
  }
  // Then the parts of blocks at the ends.
  const auto part = [&](std::size_t block, std::uint64_t from, std::uint64_t to) {
    if (summary.blocks[block].AddNothingTo(known)) return;
    known = blocks_[block].BitsOf(from - block_starts_[block], to - block_starts_[block], known);
  };
  if (whole_from > whole_to) {
    part(head, first, end);
  } else {
    if (whole_from > head) part(head, first, block_end(head));
    if (whole_to <= tail) part(tail, block_starts_[tail], end);
  }
  return known;
}

// A run, block or group in which the masked bits hold throughout holds them in every part, so it is skipped whole.
std::optional<std::uint64_t> LogicMemFileCp::LastDiffering(std::uint64_t end, std::uint32_t mask,
                                                           std::uint32_t level) const {
  constexpr std::size_t kGroup = LogicMemFileBlock::kGroupRecords;
  if (end == 0) return std::nullopt;
  const Summary& summary = Summarised();
  std::size_t block = BlockOf(end - 1);
  for (std::size_t at = end - block_starts_[block];;) {
    const bool last_of_run = (block + 1) % kRunBlocks == 0 || block + 1 == blocks_.size();
    if (at == blocks_[block].size() && last_of_run && summary.runs[block / kRunBlocks].Hold(mask, level)) {
      if (block < kRunBlocks) return std::nullopt;
      block = block / kRunBlocks * kRunBlocks - 1;
      at = blocks_[block].size();
      continue;
    }
    const LogicMemFileBlock& records = blocks_[block];
    for (; at > 0 && !summary.blocks[block].Hold(mask, level); at = (at - 1) / kGroup * kGroup) {
      const std::size_t group_start = (at - 1) / kGroup * kGroup;
      if (records.group(group_start / kGroup).Hold(mask, level)) continue;
      for (std::size_t i = at; i-- > group_start;) {
        if ((records[i].value & mask) != level) return block_starts_[block] + i;
      }
    }
    if (block == 0) return std::nullopt;
    at = blocks_[--block].size();
  }
}

std::optional<std::uint64_t> LogicMemFileCp::NextDiffering(std::uint64_t first, std::uint32_t mask,
                                                           std::uint32_t level) const {
  constexpr std::size_t kGroup = LogicMemFileBlock::kGroupRecords;
  if (first >= RecordCount()) return std::nullopt;
  const Summary& summary = Summarised();
  std::size_t block = BlockOf(first);
  for (std::size_t at = first - block_starts_[block]; block < blocks_.size(); ++block, at = 0) {
    while (at == 0 && block % kRunBlocks == 0 && block < blocks_.size() &&
           summary.runs[block / kRunBlocks].Hold(mask, level)) {
      block += kRunBlocks;
    }
    if (block >= blocks_.size()) break;
    const LogicMemFileBlock& records = blocks_[block];
    for (; at < records.size() && !summary.blocks[block].Hold(mask, level); at = (at / kGroup + 1) * kGroup) {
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
