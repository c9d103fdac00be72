#include "logicmng/capture/mem_file_block.h"

#include <algorithm>

namespace korvane {

LogicMemFileBlock::LogicMemFileBlock(std::size_t capacity)
    : records_(std::make_unique<TransitionRecord[]>(capacity)),
      groups_(std::make_unique<Bits[]>((capacity + kGroupRecords - 1) / kGroupRecords)),
      capacity_(capacity) {}

void LogicMemFileBlock::Assign(std::span<const TransitionRecord> records) {
  std::fill_n(groups_.get(), (capacity_ + kGroupRecords - 1) / kGroupRecords, Bits());
  whole_ = {};
  size_ = 0;
  for (const TransitionRecord& record : records.first(std::min(records.size(), capacity_))) Append(record);
}

LogicMemFileBlock::Bits LogicMemFileBlock::BitsOf(std::size_t first, std::size_t end) const {
  Bits bits;
  if (first == 0 && end >= size_) return whole_;
  std::size_t at = first;
  // Single records up to a group's start, whole groups, then single records again.
  for (; at < end && at % kGroupRecords != 0; ++at) bits.Add({records_[at].value, records_[at].value});
  for (; at + kGroupRecords <= end; at += kGroupRecords) bits.Add(groups_[at / kGroupRecords]);
  for (; at < end; ++at) bits.Add({records_[at].value, records_[at].value});
  return bits;
}

}  // namespace korvane
