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

LogicMemFileBlock::Bits LogicMemFileBlock::BitsOf(std::size_t first, std::size_t end, Bits known) const {
  end = std::min(end, size_);
  if (first >= end) return known;
  if (first == 0 && end == size_) {
    known.Add(whole_);
    return known;
  }
  // The groups that lie wholly in the range first, then the records of the parts of groups at its ends, unless their
  // groups add nothing to what is known by then.
  const std::size_t whole_from = (first + kGroupRecords - 1) / kGroupRecords;
  const std::size_t whole_to = end == size_ ? GroupCount(size_) : end / kGroupRecords;
  for (std::size_t group = whole_from; group < whole_to; ++group) known.Add(groups_[group]);
  const auto part = [&](std::size_t from, std::size_t to) {
    if (from >= to || groups_[from / kGroupRecords].AddNothingTo(known)) return;
    for (std::size_t at = from; at < to; ++at) known.Add({records_[at].value, records_[at].value});
  };
  if (whole_from > whole_to) {
    part(first, end);
  } else {
    part(first, std::min(whole_from * kGroupRecords, end));
    part(std::max(whole_to * kGroupRecords, first), end);
  }
  return known;
}

}  // namespace korvane
