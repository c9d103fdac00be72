#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "logicmng/capture/transition_record.h"

namespace korvane {

/// A fixed array of transition records, with the AND and the OR of their values per group of `kGroupRecords` and for
/// the whole block. A search for a channel's next change skips every group in which that channel's bit holds.
class LogicMemFileBlock {
 public:
  static constexpr std::size_t kGroupRecords = 64;

  struct Bits;

  /// Allocates the records at once; throws `std::bad_alloc` when memory runs out.
  explicit LogicMemFileBlock(std::size_t capacity = kBlockRecords);
  /// Keeps its records in `storage`, which has room for `capacity` of them and may be shared with other blocks.
  LogicMemFileBlock(std::shared_ptr<TransitionRecord[]> storage, std::size_t capacity);
  /// Keeps the bits of its groups in `groups` too, which has room for `GroupCount(capacity)` of them and whose contents
  /// are overwritten.
  LogicMemFileBlock(std::shared_ptr<TransitionRecord[]> storage, std::size_t capacity, std::shared_ptr<Bits[]> groups);

  static constexpr std::size_t GroupCount(std::size_t capacity) {
    return (capacity + kGroupRecords - 1) / kGroupRecords;
  }

  std::size_t capacity() const { return capacity_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == capacity_; }

  const TransitionRecord& operator[](std::size_t position) const { return records_[position]; }
  const TransitionRecord& back() const { return records_[size_ - 1]; }
  std::span<const TransitionRecord> records() const { return {records_, size_}; }

  /// Only into a block that is not full.
  void Append(TransitionRecord record) {
    records_[size_] = record;
    const std::size_t group = size_++ / kGroupRecords;
    groups_[group].all_set &= record.value;
    groups_[group].any_set |= record.value;
    whole_.all_set &= record.value;
    whole_.any_set |= record.value;
  }
  /// Appends as many as there is room for, and returns how many.
  std::size_t Append(std::span<const TransitionRecord> records);
  /// Where records may be written in place, after the last one; `Commit` takes them in.
  std::span<TransitionRecord> Room() const { return {records_ + size_, capacity_ - size_}; }
  /// Takes in the first `count` records of `Room`.
  void Commit(std::size_t count);
  /// Replaces the records by as many of `records` as there is room for.
  void Assign(std::span<const TransitionRecord> records);

  /// AND and OR of some records' values.
  struct Bits {
    std::uint32_t all_set = ~std::uint32_t{0};
    std::uint32_t any_set = 0;

    void Add(const Bits& other) {
      all_set &= other.all_set;
      any_set |= other.any_set;
    }
    /// Whether the bits of `mask` are the same in all of them, and those of `level`.
    bool Hold(std::uint32_t mask, std::uint32_t level) const {
      return (all_set & mask) == level && (any_set & mask) == level;
    }
    /// Whether adding these, or those of any part of their records, would leave `bits` as they are.
    bool AddNothingTo(const Bits& bits) const {
      return (bits.all_set & ~all_set) == 0 && (any_set & ~bits.any_set) == 0;
    }
  };
  const Bits& whole() const { return whole_; }
  /// For a writer that gathers the bits of the records that it writes into `Room` as it writes them, which spares
  /// reading them again: adds the bits of records that it wrote into group `group`. `TakeIn` then takes them in.
  void AddBits(std::size_t group, const Bits& bits) {
    groups_[group].Add(bits);
    whole_.Add(bits);
  }
  /// Takes in the first `count` records of `Room`, whose bits were added.
  void TakeIn(std::size_t count) { size_ += std::min(count, capacity_ - size_); }
  /// Of the records `kGroupRecords * group` and on, up to the size.
  const Bits& group(std::size_t group) const { return groups_[group]; }
  /// Of the records from `first` to before `end`.
  Bits BitsOf(std::size_t first, std::size_t end) const { return BitsOf(first, end, Bits()); }
  /// The same together with `known`, which may hold those of some of them: a group whose bits add nothing to what is
  /// known by then is not read.
  Bits BitsOf(std::size_t first, std::size_t end, Bits known) const;

 private:
  std::shared_ptr<TransitionRecord[]> storage_;
  TransitionRecord* records_;  ///< In `storage_`.
  std::shared_ptr<Bits[]> groups_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  Bits whole_;
};

}  // namespace korvane
