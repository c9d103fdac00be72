#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "logicmng/capture/mem_file.h"
#include "platform/status.h"

namespace korvane {

/// Turns the samples that a board streams for a logic capture into the records of a capture, chunk by chunk.
///
/// A sample is a byte (8 channels) or a little-endian 16-bit word (16 channels); a word may be split across two chunks.
/// The first record holds the stream's first sample at index 0. The first `lead_in` samples are not scanned further,
/// and indexes count from the first sample after them, in every chunk. Then every sample that differs from the one
/// before adds a record, and `Finish` adds the end record: the last sample, at the last index.
///
/// Runs of equal samples are passed over a machine word at a time, so a quiet stream is scanned at about the speed of
/// memory, and a word whose samples all differ becomes its records at once, written past the caches, with the AND and
/// OR of each group of records gathered as they are written, so the records are not read again. Where the processor
/// has SSE4.1, busy samples of either width are compared 16 at a time, and their records gathered in vectors and stored
/// without a branch per change. Used by one thread at a time; the capture must not be read meanwhile.
class TransitionScanner {
 public:
  /// Samples whose indexes a record can hold: 2^32.
  static constexpr std::uint64_t kMostSamples = std::uint64_t{1} << 32;

  /// `bits_per_sample` is 8 or 16; any other width is taken as 16.
  TransitionScanner(LogicMemFileCp& target, int bits_per_sample, std::uint64_t lead_in = 0);

  /// Fails when memory runs out and when the capture would pass `kMostSamples`, and from then on. What was stored
  /// before stays in the capture.
  Status Scan(std::span<const std::byte> bytes);
  /// Appends the end record, unless the stream was empty. Half a word at the end is dropped.
  Status Finish();

  /// The samples of the stream so far, the lead-in included.
  std::uint64_t samples() const { return samples_; }

 private:
  template <class Sample>
  void ScanSamples(const std::byte* data, std::size_t count);
  /// Of 16 bits, with a byte carried from one part to the next.
  void ScanWords(std::span<const std::byte> bytes);
  /// Records are written straight into the capture's last block, and their bits gathered as they are written.
  void Put(TransitionRecord record);
  /// Takes in what was written, and makes room for more, in a new block when the last is full.
  void Renew(std::uint32_t first_index);
  /// Adds the bits gathered to the group that ends at `group_end`, and moves on to the next group.
  void EndGroup();
  void Commit();

  /// Where the records go.
  struct Cursor {
    TransitionRecord* out = nullptr;        ///< Where the next record goes.
    TransitionRecord* end = nullptr;        ///< The end of the room, which is the end of the block.
    TransitionRecord* group_end = nullptr;  ///< The end of the group of records that `out` is in.
    LogicMemFileBlock::Bits bits;           ///< Of the records written into that group and not added yet.
  };

  LogicMemFileCp& target_;
  bool wide_;
  std::uint64_t lead_in_;
  std::uint64_t samples_ = 0;
  std::uint32_t last_ = 0;   ///< The value of the last sample scanned.
  std::uint32_t final_ = 0;  ///< The value of the last sample, scanned or not.
  bool carried_ = false;     ///< The low byte of a word waits for its high byte.
  std::byte carry_{};
  bool finished_ = false;
  Status status_;
  Cursor cursor_;
  TransitionRecord* block_start_ = nullptr;  ///< The first record of the last block.
  TransitionRecord* room_start_ = nullptr;   ///< The first record that is not taken in yet.
};

}  // namespace korvane
