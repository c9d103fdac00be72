#include "logicmng/capture/mem_file_block.h"

#include <algorithm>

namespace korvane {

LogicMemFileBlock::LogicMemFileBlock(std::size_t capacity)
    : LogicMemFileBlock(std::shared_ptr<TransitionRecord[]>(new TransitionRecord[capacity]), capacity) {}

LogicMemFileBlock::LogicMemFileBlock(std::shared_ptr<TransitionRecord[]> storage, std::size_t capacity)
    : storage_(std::move(storage)),
      records_(storage_.get()),
      groups_(std::make_shared<Bits[]>(GroupCount(capacity))),
      capacity_(capacity) {}

LogicMemFileBlock::LogicMemFileBlock(std::shared_ptr<TransitionRecord[]> storage, std::size_t capacity,
                                     std::shared_ptr<Bits[]> groups)
    : storage_(std::move(storage)), records_(storage_.get()), groups_(std::move(groups)), capacity_(capacity) {
  std::fill_n(groups_.get(), GroupCount(capacity_), Bits());
}

std::size_t LogicMemFileBlock::Append(std::span<const TransitionRecord> records) {
  records = records.first(std::min(records.size(), capacity_ - size_));
  std::copy(records.begin(), records.end(), &records_[size_]);
  Commit(records.size());
  return records.size();
}

void LogicMemFileBlock::Commit(std::size_t count) {
  count = std::min(count, capacity_ - size_);
  // The bits are gathered in registers, group by group.
  for (std::size_t at = size_, end = size_ + count; at < end;) {
    const std::size_t group_end = std::min((at / kGroupRecords + 1) * kGroupRecords, end);
    Bits bits = groups_[at / kGroupRecords];
    for (; at < group_end; ++at) bits.Add({records_[at].value, records_[at].value});
    groups_[(group_end - 1) / kGroupRecords] = bits;
    whole_.Add(bits);
  }
  size_ += count;
}

void LogicMemFileBlock::Assign(std::span<const TransitionRecord> records) {
  std::fill_n(groups_.get(), GroupCount(capacity_), Bits());
  whole_ = {};
  size_ = 0;
  Append(records);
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
