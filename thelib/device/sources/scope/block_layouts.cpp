#include "device/sources/scope/block_layouts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvane {
namespace {

/// The four low bytes of `bytes`, each in the low half of a 16-bit lane.
constexpr std::uint64_t SpreadBytes(std::uint64_t bytes) {
  bytes &= 0xFFFF'FFFF;
  bytes = (bytes | bytes << 16) & 0x0000'FFFF'0000'FFFF;
  return (bytes | bytes << 8) & 0x00FF'00FF'00FF'00FF;
}

/// The two low 16-bit lanes of `words`, each in the low half of a 32-bit lane.
constexpr std::uint64_t SpreadWords(std::uint64_t words) { return (words & 0xFFFF) | (words & 0xFFFF'0000) << 16; }

template <std::size_t kSampleBytes>
void Interleave(const std::uint8_t* first, const std::uint8_t* second, std::size_t count, std::uint8_t* pairs) {
  static_assert(std::endian::native == std::endian::little);
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes of each half at a time: the next capture is asked for only once the block is unpacked, and this is
  // four times as fast as the words below.
  constexpr std::size_t kStep = 16 / kSampleBytes;
  for (; i + kStep <= count; i += kStep) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i * kSampleBytes));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + i * kSampleBytes));
    auto* out = reinterpret_cast<__m128i*>(pairs + 2 * i * kSampleBytes);
    if constexpr (kSampleBytes == 2) {
      _mm_storeu_si128(out, _mm_unpacklo_epi16(a, b));
      _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(a, b));
    } else {
      _mm_storeu_si128(out, _mm_unpacklo_epi8(a, b));
      _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(a, b));
    }
  }
#endif
  if constexpr (kSampleBytes == 2) {
    // Four pairs at a time.
    for (; i + 4 <= count; i += 4) {
      std::uint64_t a = 0;
      std::uint64_t b = 0;
      std::memcpy(&a, first + 2 * i, 8);
      std::memcpy(&b, second + 2 * i, 8);
      const std::array<std::uint64_t, 2> words = {SpreadWords(a) | SpreadWords(b) << 16,
                                                  SpreadWords(a >> 32) | SpreadWords(b >> 32) << 16};
      std::memcpy(pairs + 4 * i, words.data(), sizeof(words));
    }
  }
  if constexpr (kSampleBytes == 1) {
    // Eight pairs at a time: a frame has a million samples.
    for (; i + 8 <= count; i += 8) {
      std::uint64_t a = 0;
      std::uint64_t b = 0;
      std::memcpy(&a, first + i, 8);
      std::memcpy(&b, second + i, 8);
      const std::array<std::uint64_t, 2> words = {SpreadBytes(a) | SpreadBytes(b) << 8,
                                                  SpreadBytes(a >> 32) | SpreadBytes(b >> 32) << 8};
      std::memcpy(pairs + 2 * i, words.data(), sizeof(words));
    }
  }
  for (; i < count; ++i) {
    std::memcpy(pairs + 2 * i * kSampleBytes, first + i * kSampleBytes, kSampleBytes);
    std::memcpy(pairs + (2 * i + 1) * kSampleBytes, second + i * kSampleBytes, kSampleBytes);
  }
}

}  // namespace

void InterleaveHalves(std::span<const std::uint8_t> block, BlockBytes pairs, std::size_t sample_bytes) {
  const std::size_t count = block.size() / (2 * sample_bytes);
  const auto interleave = sample_bytes == 1 ? Interleave<1> : Interleave<2>;
  interleave(block.data(), block.data() + count * sample_bytes, count, pairs.data());
}

void InterleaveQuarters(std::span<const std::uint8_t> block, BlockBytes pairs) {
  const std::size_t quarter = block.size() / 4;
  for (std::size_t i = 0; i < quarter; ++i) {
    pairs[4 * i] = block[i];
    pairs[4 * i + 1] = block[2 * quarter + i];
    pairs[4 * i + 2] = block[quarter + i];
    pairs[4 * i + 3] = block[3 * quarter + i];
  }
}

void InterleavePieces(std::span<const std::uint8_t> block, BlockBytes pairs) {
  constexpr std::size_t kPieceBytes = 4096;
  if (block.size() <= kPieceBytes) return InterleaveHalves(block, pairs, 2);
  for (; block.size() >= kPieceBytes; block = block.subspan(kPieceBytes), pairs = pairs.subspan(kPieceBytes)) {
    InterleaveHalves(block.first(kPieceBytes), pairs, 2);
  }
  std::ranges::fill(pairs, 0);
}

BlockBytes CutToPairs(BlockBytes bytes, std::size_t pair_bytes, std::size_t most_pairs) {
  return bytes.first(std::min(bytes.size() / pair_bytes, most_pairs) * pair_bytes);
}

void RepairEdges(BlockBytes pairs, std::size_t pair_bytes, std::size_t lead, std::size_t tail) {
  const std::size_t count = pairs.size() / pair_bytes;
  if (count <= lead + tail) return;
  const auto copy = [&](std::size_t from, std::size_t to) {
    std::memcpy(&pairs[to * pair_bytes], &pairs[from * pair_bytes], pair_bytes);
  };
  for (std::size_t i = 0; i < lead; ++i) copy(lead, i);
  for (std::size_t i = count - tail; i < count; ++i) copy(count - tail - 1, i);
}

void UnrollRing(std::span<const std::uint8_t> ring, BlockBytes pairs, std::size_t pair_bytes, std::uint64_t trigger,
                std::size_t pre_trigger) {
  const std::size_t count = ring.size() / pair_bytes;
  if (count == 0) return;
  const std::size_t first = (trigger < count ? trigger + count - pre_trigger : pre_trigger) % count;
  const auto older = ring.subspan(first * pair_bytes, std::min(pairs.size(), ring.size() - first * pair_bytes));
  // memcpy, as std::ranges::copy goes byte by byte here.
  std::memcpy(pairs.data(), older.data(), older.size());
  std::memcpy(pairs.data() + older.size(), ring.data(), pairs.size() - older.size());
}

BlockBytes CutStream(BlockBytes block, std::size_t decimation, std::size_t fixed_pairs) {
  // The board clocks out stale FIFO contents first and last, and needs a few more pairs to settle.
  constexpr std::size_t kStaleBytes = 2048;
  constexpr std::size_t kSettlingPairs = 4;

  const std::size_t kept = block.size() / decimation / 2;
  for (std::size_t i = 1; decimation > 1 && i < kept; ++i) std::memcpy(&block[2 * i], &block[2 * i * decimation], 2);

  const std::size_t first = kStaleBytes / decimation / 2 + kSettlingPairs;
  const std::size_t cut_off = (2 * kStaleBytes / decimation + 1) / 2 + kSettlingPairs;
  if (kept <= first) return {};
  const std::size_t count = fixed_pairs != 0 ? std::min(fixed_pairs, kept - first) : kept - std::min(kept, cut_off);
  return block.subspan(2 * first, 2 * count);
}

}  // namespace korvane
