#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The steps that turn a board's block into pairs in time order. A pair is a sample of channel 1 and one of channel 2.

namespace korvane {

using BlockBytes = std::span<std::uint8_t>;

/// All of channel 1, then all of channel 2. `pairs` is as long as `block`.
void InterleaveHalves(std::span<const std::uint8_t> block, BlockBytes pairs, std::size_t sample_bytes);

/// The even and the odd 8-bit samples of channel 1, then those of channel 2.
void InterleaveQuarters(std::span<const std::uint8_t> block, BlockBytes pairs);

/// Pieces of 4096 bytes, each in halves of 16-bit samples. A last partial piece becomes zeros.
void InterleavePieces(std::span<const std::uint8_t> block, BlockBytes pairs);

/// The whole pairs of `bytes`, and no more than `most_pairs`.
BlockBytes CutToPairs(BlockBytes bytes, std::size_t pair_bytes, std::size_t most_pairs = SIZE_MAX);

/// Overwrites the first `lead` and the last `tail` pairs, which the converter garbles, with their sound neighbours.
void RepairEdges(BlockBytes pairs, std::size_t pair_bytes, std::size_t lead, std::size_t tail);

/// Fills `pairs`, which is no longer than the circular capture, so that the pair at `trigger` lies at `pre_trigger`.
void UnrollRing(std::span<const std::uint8_t> ring, BlockBytes pairs, std::size_t pair_bytes, std::uint64_t trigger,
                std::size_t pre_trigger);

/// The 8-bit pairs of a board that streams straight to the host, without its lead-in and tail. Every `decimation`-th
/// pair is kept, in place. `fixed_pairs`, when not 0, replaces the count that the block's length gives.
BlockBytes CutStream(BlockBytes block, std::size_t decimation, std::size_t fixed_pairs);

}  // namespace korvane
