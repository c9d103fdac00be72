#include "logicmng/capture/transition_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korvane {
namespace {

static_assert(std::endian::native == std::endian::little, "samples are compared as they lie in little-endian words");

using Word = std::uint64_t;
constexpr std::size_t kGroup = LogicMemFileBlock::kGroupRecords;

Word LoadWord(const std::byte* at) {
  Word word;
  std::memcpy(&word, at, sizeof(word));
  return word;
}

template <class Sample>
std::uint32_t LoadSample(const std::byte* at) {
  Sample sample;
  std::memcpy(&sample, at, sizeof(sample));
  return sample;
}

/// The AND and the OR of the lanes of `kBits` bits of a word.
template <unsigned kBits>
std::uint32_t AndOfLanes(Word word) {
  for (unsigned shift = 32; shift >= kBits; shift /= 2) word &= word >> shift;
  return static_cast<std::uint32_t>(word & ((Word{1} << kBits) - 1));
}
template <unsigned kBits>
std::uint32_t OrOfLanes(Word word) {
  for (unsigned shift = 32; shift >= kBits; shift /= 2) word |= word >> shift;
  return static_cast<std::uint32_t>(word & ((Word{1} << kBits) - 1));
}

/// The records of a word in which every sample differs from the one before: the samples of its lanes, from `first` on.
template <class Sample>
[[gnu::always_inline]] inline void StoreLanes(TransitionRecord* out, Word word, std::uint32_t first) {
#if defined(__x86_64__)
  // Each sample widened to 32 bits beside its index, two records to a vector.
  const __m128i zero = _mm_setzero_si128();
  const __m128i samples = _mm_cvtsi64_si128(static_cast<long long>(word));
  const __m128i indexes = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(first)), _mm_setr_epi32(0, 1, 2, 3));
  // Past the caches where the records allow it: a capture of such words has far more records than the caches hold, and
  // a store that bypasses them need not read the line first.
  const bool aligned = reinterpret_cast<std::uintptr_t>(out) % 16 == 0;
  const auto store = [aligned](TransitionRecord* at, __m128i values, __m128i their_indexes) {
    auto* const vectors = reinterpret_cast<__m128i*>(at);  // NOLINT: the records as they lie in memory
    if (aligned) {
      _mm_stream_si128(vectors, _mm_unpacklo_epi32(values, their_indexes));
      _mm_stream_si128(vectors + 1, _mm_unpackhi_epi32(values, their_indexes));
    } else {
      _mm_storeu_si128(vectors, _mm_unpacklo_epi32(values, their_indexes));
      _mm_storeu_si128(vectors + 1, _mm_unpackhi_epi32(values, their_indexes));
    }
  };
  if constexpr (sizeof(Sample) == 1) {
    const __m128i words = _mm_unpacklo_epi8(samples, zero);
    store(out, _mm_unpacklo_epi16(words, zero), indexes);
    store(out + 4, _mm_unpackhi_epi16(words, zero), _mm_add_epi32(indexes, _mm_set1_epi32(4)));
  } else {
    store(out, _mm_unpacklo_epi16(samples, zero), indexes);
  }
#else
  constexpr unsigned kBits = 8 * sizeof(Sample);
  for (std::size_t lane = 0; lane < sizeof(Word) / sizeof(Sample); ++lane) {
    out[lane] = {static_cast<Sample>(word >> (lane * kBits)), first + static_cast<std::uint32_t>(lane)};
  }
#endif
}

}  // namespace

TransitionScanner::TransitionScanner(LogicMemFileCp& target, int bits_per_sample, std::uint64_t lead_in)
    : target_(target), wide_(bits_per_sample != 8), lead_in_(lead_in) {}

void TransitionScanner::Renew(std::uint32_t first_index) {
  Commit();
  const std::span<TransitionRecord> room = target_.Room(first_index);
  const LogicMemFileBlock& block = target_.Block(target_.BlockCount() - 1);
  block_start_ = room.data() - block.size();
  room_start_ = room.data();
  cursor_ = {.out = room.data(),
             .end = room.data() + room.size(),
             .group_end = std::min(block_start_ + (block.size() / kGroup + 1) * kGroup, room.data() + room.size())};
}

void TransitionScanner::EndGroup() {
  target_.AddBits(static_cast<std::size_t>(cursor_.group_end - 1 - block_start_) / kGroup, cursor_.bits);
  cursor_.bits = {};
  cursor_.group_end = std::min(cursor_.group_end + kGroup, cursor_.end);
}

void TransitionScanner::Commit() {
  if (cursor_.out == room_start_) return;
  // The group that is not full yet gets the bits so far; it gets the rest later.
  target_.AddBits(static_cast<std::size_t>(cursor_.out - 1 - block_start_) / kGroup, cursor_.bits);
  cursor_.bits = {};
  target_.TakeIn(static_cast<std::size_t>(cursor_.out - room_start_));
  room_start_ = cursor_.out;
}

void TransitionScanner::Put(TransitionRecord record) {
  if (cursor_.out == cursor_.end) Renew(record.index);
  *cursor_.out++ = record;
  cursor_.bits.Add({record.value, record.value});
  if (cursor_.out == cursor_.group_end) EndGroup();
}

template <class Sample>
void TransitionScanner::ScanSamples(const std::byte* data, std::size_t count) {
  constexpr std::size_t kLanes = sizeof(Word) / sizeof(Sample);
  constexpr unsigned kBits = 8 * sizeof(Sample);
  constexpr Word kLane = static_cast<Sample>(~Sample{0});
  constexpr Word kLowBits = ~Word{0} / kLane;
  constexpr Word kBelowTop = kLowBits * (kLane >> 1);
  if (count == 0) return;

  std::size_t at = 0;
  if (samples_ == 0) {
    last_ = LoadSample<Sample>(data);
    Put({last_, 0});
  }
  // The lead-in is counted but not scanned.
  if (samples_ < lead_in_) at = static_cast<std::size_t>(std::min<std::uint64_t>(count, lead_in_ - samples_));
  // Locals, which the stores of records cannot change. An index is taken modulo 2^32, so that the lead-in may be
  // subtracted before it has passed: the records' indexes fit.
  std::uint32_t last = last_;
  const auto index_base = static_cast<std::uint32_t>(samples_ - lead_in_);
  // Records go straight into the capture's last block, and the bits of each group are gathered in registers: those
  // of single records as they are, those of whole words lane by lane.
  TransitionRecord* out = cursor_.out;
  TransitionRecord* out_end = cursor_.end;
  TransitionRecord* group_end = cursor_.group_end;
  std::uint32_t all_set = cursor_.bits.all_set;
  std::uint32_t any_set = cursor_.bits.any_set;
  Word lanes_all = ~Word{0};
  Word lanes_any = 0;
  const auto save = [&] {
    if (lanes_all != ~Word{0} || lanes_any != 0) {
      all_set &= AndOfLanes<kBits>(lanes_all);
      any_set |= OrOfLanes<kBits>(lanes_any);
      lanes_all = ~Word{0};
      lanes_any = 0;
    }
    cursor_ = {out, out_end, group_end, {all_set, any_set}};
  };
  const auto load = [&] {
    out = cursor_.out;
    out_end = cursor_.end;
    group_end = cursor_.group_end;
    all_set = cursor_.bits.all_set;
    any_set = cursor_.bits.any_set;
  };
  const auto end_group = [&] {
    save();
    EndGroup();
    load();
  };
  const auto add = [&](std::uint32_t value, std::uint32_t index) {
    if (out == out_end) {
      save();
      Renew(index);
      load();
    }
    *out++ = {value, index};
    all_set &= value;
    any_set |= value;
    if (out == group_end) end_group();
  };

  constexpr std::size_t kStride = 4 * kLanes;
  while (at + kLanes <= count) {
    const Word word = LoadWord(data + at * sizeof(Sample));
    // Each lane against the sample before it: the lanes that differ are the changes.
    Word changes = word ^ ((word << kBits) | last);
    at += kLanes;
    if (changes == 0) {
      // A quiet word: then four at a time while nothing changes.
      while (at + kStride <= count) {
        const std::byte* words = data + at * sizeof(Sample);
        if (((LoadWord(words) ^ word) | (LoadWord(words + 8) ^ word) | (LoadWord(words + 16) ^ word) |
             (LoadWord(words + 24) ^ word)) != 0) {
          break;
        }
        at += kStride;
      }
      continue;
    }
    // One bit per changed lane, its lowest, so that each change costs a count of zeros and a clear: adding the lane's
    // largest value without its top bit carries into the top bit when any lower bit is set, and no further.
    changes = ((((changes & kBelowTop) + kBelowTop) | changes) & ~kBelowTop) >> (kBits - 1);
    const auto first = static_cast<std::uint32_t>(index_base + (at - kLanes));
    last = static_cast<std::uint32_t>(word >> (64 - kBits));
    if (changes == kLowBits && out_end - out >= static_cast<std::ptrdiff_t>(kLanes)) {
      // Every lane changes, as on a busy line: a record for each, without a search.
      StoreLanes<Sample>(out, word, first);
      const auto in_group = static_cast<std::size_t>(group_end - out);
      out += kLanes;
      if (in_group > kLanes) {
        lanes_all &= word;
        lanes_any |= word;
        continue;
      }
      if (in_group == kLanes) {
        // The group ends with the word, as it does on and on where every sample changes: its bits go straight to the
        // block, without the round through the cursor.
        target_.AddBits(static_cast<std::size_t>(group_end - 1 - block_start_) / kGroup,
                        {all_set & AndOfLanes<kBits>(lanes_all & word), any_set | OrOfLanes<kBits>(lanes_any | word)});
        all_set = ~std::uint32_t{0};
        any_set = 0;
        lanes_all = ~Word{0};
        lanes_any = 0;
        group_end = std::min(group_end + kGroup, out_end);
        // Then whole groups at a time while such words go on, each tested before any of its records is written.
        while (out_end - out >= static_cast<std::ptrdiff_t>(kGroup) && at + kGroup <= count) {
          std::array<Word, kGroup / kLanes> words;
          Word carried = ~Word{0};
          Word before = last;
          for (std::size_t turn = 0; turn < words.size(); ++turn) {
            words[turn] = LoadWord(data + (at + turn * kLanes) * sizeof(Sample));
            const Word differ = words[turn] ^ ((words[turn] << kBits) | before);
            carried &= ((differ & kBelowTop) + kBelowTop) | differ;
            before = words[turn] >> (64 - kBits);
          }
          if ((carried & ~kBelowTop) != ~kBelowTop) break;
          Word group_all = ~Word{0};
          Word group_any = 0;
          for (std::size_t turn = 0; turn < words.size(); ++turn) {
            StoreLanes<Sample>(out + turn * kLanes, words[turn],
                               static_cast<std::uint32_t>(index_base + at + turn * kLanes));
            group_all &= words[turn];
            group_any |= words[turn];
          }
          target_.AddBits(static_cast<std::size_t>(out - block_start_) / kGroup,
                          {AndOfLanes<kBits>(group_all), OrOfLanes<kBits>(group_any)});
          out += kGroup;
          at += kGroup;
          last = static_cast<std::uint32_t>(before);
          group_end = std::min(group_end + kGroup, out_end);
        }
        continue;
      }
      // The group ends within the word, and its other lanes begin the next.
      const Word in_this = (Word{1} << (in_group * kBits)) - 1;
      lanes_all &= word | ~in_this;
      lanes_any |= word & in_this;
      end_group();
      lanes_all = word | in_this;
      lanes_any = word & ~in_this;
      continue;
    }
    do {
      const unsigned bit = static_cast<unsigned>(std::countr_zero(changes));
      add(static_cast<std::uint32_t>((word >> bit) & kLane), first + bit / kBits);
      changes &= changes - 1;
    } while (changes != 0);
  }
  for (; at < count; ++at) {
    const std::uint32_t sample = LoadSample<Sample>(data + at * sizeof(Sample));
    if (sample != last) add(sample, index_base + static_cast<std::uint32_t>(at));
    last = sample;
  }
  save();
  last_ = last;
  final_ = LoadSample<Sample>(data + (count - 1) * sizeof(Sample));
  samples_ += count;
#if defined(__x86_64__)
  // The stores past the caches are ordered before whatever the capture's reader synchronises with only by a fence.
  _mm_sfence();
#endif
  Commit();
}

Status TransitionScanner::Scan(std::span<const std::byte> bytes) {
  if (!status_ || finished_ || bytes.empty()) return status_;
  const std::size_t width = wide_ ? 2 : 1;
  const std::uint64_t count = (bytes.size() + (carried_ ? 1 : 0)) / width;
  if (samples_ + count > kMostSamples + lead_in_) {
    status_ = Status::Failure("A capture holds at most 4,294,967,296 samples");
    return status_;
  }
  try {
    if (!wide_) {
      ScanSamples<std::uint8_t>(bytes.data(), bytes.size());
    } else {
      ScanWords(bytes);
    }
  } catch (const std::bad_alloc&) {
    status_ = Status::Failure("There is not enough memory for the capture");
  }
  return status_;
}

void TransitionScanner::ScanWords(std::span<const std::byte> bytes) {
  if (carried_) {
    const std::byte word[2] = {carry_, bytes[0]};
    ScanSamples<std::uint16_t>(word, 1);
    bytes = bytes.subspan(1);
    carried_ = false;
  }
  ScanSamples<std::uint16_t>(bytes.data(), bytes.size() / 2);
  if (bytes.size() % 2 != 0) {
    carry_ = bytes.back();
    carried_ = true;
  }
}

Status TransitionScanner::Finish() {
  if (!status_ || finished_ || samples_ == 0) return status_;
  finished_ = true;
  try {
    Put({final_, static_cast<std::uint32_t>(samples_ > lead_in_ ? samples_ - 1 - lead_in_ : 0)});
    Commit();
  } catch (const std::bad_alloc&) {
    status_ = Status::Failure("There is not enough memory for the capture");
  }
  return status_;
}

}  // namespace korvane
