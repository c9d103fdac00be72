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

/// The records of a group of samples that all differ from the ones before them, from index `first` on, and the AND and
/// OR of the samples lane by lane.
template <class Sample>
void StoreGroup(TransitionRecord* out, const std::byte* group, std::uint32_t first, Word& all, Word& any) {
  constexpr std::size_t kBytes = LogicMemFileBlock::kGroupRecords * sizeof(Sample);
#if defined(__x86_64__)
  // A group begins on a multiple of 16 bytes wherever its block does, as the capture's own blocks all do: then 16 bytes
  // of samples a turn, their indexes counted on in a vector, and all of them past the caches.
  if (reinterpret_cast<std::uintptr_t>(out) % 16 == 0) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i four = _mm_set1_epi32(4);
    __m128i indexes = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(first)), _mm_setr_epi32(0, 1, 2, 3));
    __m128i lanes_all = _mm_set1_epi8(-1);
    __m128i lanes_any = zero;
    auto* vectors = reinterpret_cast<__m128i*>(out);  // NOLINT: the records as they lie in memory
    const auto four_records = [&](__m128i values) {
      _mm_stream_si128(vectors, _mm_unpacklo_epi32(values, indexes));
      _mm_stream_si128(vectors + 1, _mm_unpackhi_epi32(values, indexes));
      vectors += 2;
      indexes = _mm_add_epi32(indexes, four);
    };
    for (std::size_t offset = 0; offset < kBytes; offset += 16) {
      const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + offset));  // NOLINT
      lanes_all = _mm_and_si128(lanes_all, samples);
      lanes_any = _mm_or_si128(lanes_any, samples);
      if constexpr (sizeof(Sample) == 1) {
        const __m128i low = _mm_unpacklo_epi8(samples, zero);
        const __m128i high = _mm_unpackhi_epi8(samples, zero);
        four_records(_mm_unpacklo_epi16(low, zero));
        four_records(_mm_unpackhi_epi16(low, zero));
        four_records(_mm_unpacklo_epi16(high, zero));
        four_records(_mm_unpackhi_epi16(high, zero));
      } else {
        four_records(_mm_unpacklo_epi16(samples, zero));
        four_records(_mm_unpackhi_epi16(samples, zero));
      }
    }
    all = static_cast<Word>(_mm_cvtsi128_si64(_mm_and_si128(lanes_all, _mm_unpackhi_epi64(lanes_all, lanes_all))));
    any = static_cast<Word>(_mm_cvtsi128_si64(_mm_or_si128(lanes_any, _mm_unpackhi_epi64(lanes_any, lanes_any))));
    return;
  }
#endif
  // A word at a time.
  all = ~Word{0};
  any = 0;
  for (std::size_t offset = 0; offset < kBytes; offset += sizeof(Word)) {
    const Word samples = LoadWord(group + offset);
    StoreLanes<Sample>(out, samples, first);
    out += sizeof(Word) / sizeof(Sample);
    first += sizeof(Word) / sizeof(Sample);
    all &= samples;
    any |= samples;
  }
}

/// Whether each of a group's samples differs from the one before it, which lies just before the group.
template <class Sample>
bool AllDiffer(const std::byte* group) {
  constexpr std::size_t kBytes = LogicMemFileBlock::kGroupRecords * sizeof(Sample);
#if defined(__x86_64__)
  // 16 bytes at a time, against the same bytes a sample earlier.
  __m128i same = _mm_setzero_si128();
  for (std::size_t offset = 0; offset < kBytes; offset += 16) {
    const auto load = [group](std::size_t at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + at));  // NOLINT: the samples
    };
    if constexpr (sizeof(Sample) == 1) {
      same = _mm_or_si128(same, _mm_cmpeq_epi8(load(offset), load(offset - 1)));
    } else {
      same = _mm_or_si128(same, _mm_cmpeq_epi16(load(offset), load(offset - 2)));
    }
  }
  return _mm_movemask_epi8(same) == 0;
#else
  for (std::size_t offset = 0; offset < kBytes; offset += sizeof(Sample)) {
    if (LoadSample<Sample>(group + offset) == LoadSample<Sample>(group + offset - sizeof(Sample))) return false;
  }
  return true;
#endif
}

#if defined(__x86_64__)
/// For each set of changed lanes of a word of 8 samples, one bit a lane: the numbers of those lanes in turn.
constexpr std::array<Word, 256> kChangedLanes = [] {
  std::array<Word, 256> lanes{};
  for (unsigned changed = 0; changed < lanes.size(); ++changed) {
    unsigned place = 0;
    for (unsigned lane = 0; lane < 8; ++lane) {
      if ((changed >> lane & 1) != 0) lanes[changed] |= Word{lane} << (8 * place++);
    }
  }
  return lanes;
}();

/// The same for 8 samples of 16 bits, as the byte shuffle that gathers those lanes: two bytes a lane.
struct alignas(16) WordLanes {
  std::array<std::uint8_t, 16> bytes;
};
static_assert(sizeof(WordLanes) == 16);
constexpr std::array<WordLanes, 256> kChangedWordLanes = [] {
  std::array<WordLanes, 256> lanes{};
  for (unsigned changed = 0; changed < lanes.size(); ++changed) {
    for (std::size_t place = 0; place < 8; ++place) {
      const auto lane = static_cast<std::uint8_t>(kChangedLanes[changed] >> (8 * place));
      lanes[changed].bytes[2 * place] = static_cast<std::uint8_t>(2 * lane);
      lanes[changed].bytes[2 * place + 1] = static_cast<std::uint8_t>(2 * lane + 1);
    }
  }
  return lanes;
}();

/// Whether the processor can run `ScanBusy`.
const bool kBusyVectors = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("popcnt");
}();

/// The samples that `ScanBusy` takes a turn.
constexpr std::size_t kBusyTurn = 16;

/// Where a scan of busy samples stands, as `ScanSamples` keeps it in registers.
struct BusyRun {
  std::size_t at;         ///< The sample that the next word begins with.
  std::uint32_t last;     ///< The sample before it.
  TransitionRecord* out;  ///< Where the next record goes.
  TransitionRecord* group_end;
  TransitionRecord* end;  ///< Of the room.
  std::uint32_t all_set;  ///< Of the group's single records.
  std::uint32_t any_set;
  Word lanes_all;  ///< Of the group's other records, lane by lane; lanes without a change are all ones.
  Word lanes_any;  ///< And there all zeros.
};

/// The records of four samples, widened to 32 bits in `values`, of lanes `lanes` of the samples from index `first` on.
[[gnu::target("sse4.1"), gnu::always_inline]] inline void StoreFour(TransitionRecord* out, __m128i values,
                                                                    __m128i lanes, __m128i first) {
  const __m128i indexes = _mm_add_epi32(_mm_cvtepu8_epi32(lanes), first);
  auto* const vectors = reinterpret_cast<__m128i*>(out);  // NOLINT: the records as they lie in memory
  _mm_storeu_si128(vectors, _mm_unpacklo_epi32(values, indexes));
  _mm_storeu_si128(vectors + 1, _mm_unpackhi_epi32(values, indexes));
}

/// The records of the changed ones of 8 samples: `gathered` holds them first, and `lanes` their lanes. Returns where
/// the next record goes.
template <class Sample>
[[gnu::target("sse4.1,popcnt"), gnu::always_inline]] inline TransitionRecord* StoreChanged(TransitionRecord* out,
                                                                                           __m128i gathered,
                                                                                           __m128i lanes, int count,
                                                                                           __m128i first) {
  const __m128i rest = _mm_srli_si128(gathered, 4 * sizeof(Sample));
  if constexpr (sizeof(Sample) == 1) {
    StoreFour(out, _mm_cvtepu8_epi32(gathered), lanes, first);
    if (count > 4) StoreFour(out + 4, _mm_cvtepu8_epi32(rest), _mm_srli_si128(lanes, 4), first);
  } else {
    StoreFour(out, _mm_cvtepu16_epi32(gathered), lanes, first);
    if (count > 4) StoreFour(out + 4, _mm_cvtepu16_epi32(rest), _mm_srli_si128(lanes, 4), first);
  }
  return out + count;
}

/// The AND of the two halves of a vector, or their OR, as the lanes of a word.
[[gnu::target("sse4.1")]] inline Word FoldAnd(__m128i lanes) {
  return static_cast<Word>(_mm_cvtsi128_si64(_mm_and_si128(lanes, _mm_unpackhi_epi64(lanes, lanes))));
}
[[gnu::target("sse4.1")]] inline Word FoldOr(__m128i lanes) {
  return static_cast<Word>(_mm_cvtsi128_si64(_mm_or_si128(lanes, _mm_unpackhi_epi64(lanes, lanes))));
}

/// Busy lines, where most words have a change or two and few have all their samples changed: 16 samples a turn are
/// compared with those before them in vectors, the records of each 8 are gathered into vectors and stored whole,
/// without a branch per change, and the next records go just after those that count, over the others. Goes on until 16
/// samples that all differ (the caller's way), 32 without a change (the caller skips them faster), the end of `count`
/// samples, or of the room but for 16 records. Groups that end on the way get their bits. The first word of the
/// caller's must have a change, and there must be room and 16 samples.
template <class Sample>
[[gnu::target("sse4.1,popcnt")]] void ScanBusy(const std::byte* data, std::size_t count, std::uint32_t index_base,
                                               LogicMemFileCp& target, const TransitionRecord* block_start,
                                               BusyRun& run) {
  constexpr std::size_t kGroup = LogicMemFileBlock::kGroupRecords;
  constexpr unsigned kBits = 8 * sizeof(Sample);
  const auto load = [data](std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at * sizeof(Sample)));  // NOLINT: the samples
  };
  // Locals, which the stores of records cannot change.
  std::size_t at = run.at;
  __m128i last = _mm_cvtsi32_si128(static_cast<int>(run.last));
  TransitionRecord* out = run.out;
  TransitionRecord* group_end = run.group_end;
  TransitionRecord* const end = run.end;
  // The group's samples that changed, lane by lane: where none did, all ones for the AND and zeros for the OR.
  __m128i lanes_all = _mm_set1_epi8(-1);
  __m128i lanes_any = _mm_setzero_si128();
  Word words_all = run.lanes_all;
  Word words_any = run.lanes_any;
  unsigned quiet = 0;
  do {
    // The 16 samples in two vectors, or in one that stands for both for 8 bits; each sample against the one before it,
    // all ones where it is the same, and one bit a sample where it changed. Then the two halves of 8 samples, each
    // with its changed samples first, and their lanes.
    __m128i front;
    __m128i back;
    __m128i front_same;
    __m128i back_same;
    unsigned changed;
    __m128i low;
    __m128i high;
    if constexpr (sizeof(Sample) == 1) {
      front = back = load(at);
      front_same = back_same = _mm_cmpeq_epi8(front, _mm_or_si128(_mm_slli_si128(front, 1), last));
      changed = static_cast<unsigned>(_mm_movemask_epi8(front_same)) ^ 0xFFFFU;
      if (changed == 0xFFFF) break;
      low = front;
      high = _mm_srli_si128(front, 8);
      last = _mm_srli_si128(front, 15);
    } else {
      front = load(at);
      back = load(at + 8);
      front_same = _mm_cmpeq_epi16(front, _mm_or_si128(_mm_slli_si128(front, 2), last));
      back_same = _mm_cmpeq_epi16(back, _mm_alignr_epi8(back, front, 14));
      changed = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(front_same, back_same))) ^ 0xFFFFU;
      if (changed == 0xFFFF) break;
      low = front;
      high = back;
      last = _mm_srli_si128(back, 14);
    }
    const __m128i low_lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kChangedLanes[changed & 0xFF]));
    const __m128i high_lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kChangedLanes[changed >> 8]));
    if constexpr (sizeof(Sample) == 1) {
      low = _mm_shuffle_epi8(low, low_lanes);
      high = _mm_shuffle_epi8(high, high_lanes);
    } else {
      const auto* const shuffles = reinterpret_cast<const __m128i*>(kChangedWordLanes.data());
      low = _mm_shuffle_epi8(low, _mm_load_si128(shuffles + (changed & 0xFF)));
      high = _mm_shuffle_epi8(high, _mm_load_si128(shuffles + (changed >> 8)));
    }
    const __m128i first = _mm_set1_epi32(static_cast<int>(index_base + at));
    TransitionRecord* const middle = StoreChanged<Sample>(out, low, low_lanes, std::popcount(changed & 0xFF), first);
    TransitionRecord* const next = StoreChanged<Sample>(middle, high, high_lanes, std::popcount(changed >> 8),
                                                        _mm_add_epi32(first, _mm_set1_epi32(8)));
    if (next < group_end) {
      lanes_all =
          _mm_and_si128(lanes_all, _mm_and_si128(_mm_or_si128(front, front_same), _mm_or_si128(back, back_same)));
      lanes_any =
          _mm_or_si128(lanes_any, _mm_or_si128(_mm_andnot_si128(front_same, front), _mm_andnot_si128(back_same, back)));
    } else {
      // The group ends within these samples: its last records are read back from the cache, and those after it begin
      // the next group.
      LogicMemFileBlock::Bits bits{run.all_set & AndOfLanes<kBits>(words_all & FoldAnd(lanes_all)),
                                   run.any_set | OrOfLanes<kBits>(words_any | FoldOr(lanes_any))};
      for (const TransitionRecord* record = out; record < group_end; ++record) bits.Add({record->value, record->value});
      target.AddBits(static_cast<std::size_t>(group_end - 1 - block_start) / kGroup, bits);
      bits = {};
      for (const TransitionRecord* record = group_end; record < next; ++record) {
        bits.Add({record->value, record->value});
      }
      run.all_set = bits.all_set;
      run.any_set = bits.any_set;
      lanes_all = _mm_set1_epi8(-1);
      lanes_any = _mm_setzero_si128();
      words_all = ~Word{0};
      words_any = 0;
      group_end = std::min(group_end + kGroup, end);
    }
    out = next;
    at += kBusyTurn;
    quiet = changed == 0 ? quiet + 1 : 0;
  } while (quiet < 2 && at + kBusyTurn <= count && end - out >= static_cast<std::ptrdiff_t>(kBusyTurn));
  run.at = at;
  run.last = static_cast<std::uint32_t>(_mm_cvtsi128_si32(last));
  run.out = out;
  run.group_end = group_end;
  run.lanes_all = words_all & FoldAnd(lanes_all);
  run.lanes_any = words_any | FoldOr(lanes_any);
}
#endif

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
    [[maybe_unused]] const std::uint32_t before = last;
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
      const auto in_group = static_cast<std::size_t>(group_end - out);
      if (in_group > kLanes) {
        StoreLanes<Sample>(out, word, first);
        out += kLanes;
        lanes_all &= word;
        lanes_any |= word;
        continue;
      }
      // The group ends with the word or within it, as it does on and on where every sample changes: its bits go
      // straight to the block, without the round through the cursor.
      Word in_this = ~Word{0};
      if (in_group == kLanes) {
        StoreLanes<Sample>(out, word, first);
      } else {
        // Only its first lanes, one by one, and the others are scanned again: the groups after it then begin with a
        // word, and their records with a vector.
        in_this = (Word{1} << (in_group * kBits)) - 1;
        for (std::size_t lane = 0; lane < in_group; ++lane) {
          out[lane] = {static_cast<std::uint32_t>((word >> (lane * kBits)) & kLane),
                       first + static_cast<std::uint32_t>(lane)};
        }
        at -= kLanes - in_group;
        last = static_cast<std::uint32_t>((word >> ((in_group - 1) * kBits)) & kLane);
      }
      out += in_group;
      target_.AddBits(static_cast<std::size_t>(group_end - 1 - block_start_) / kGroup,
                      {all_set & AndOfLanes<kBits>(lanes_all & (word | ~in_this)),
                       any_set | OrOfLanes<kBits>(lanes_any | (word & in_this))});
      all_set = ~std::uint32_t{0};
      any_set = 0;
      lanes_all = ~Word{0};
      lanes_any = 0;
      group_end = std::min(group_end + kGroup, out_end);
      // Then whole groups at a time while such words go on, each tested before any of its records is written.
      while (out_end - out >= static_cast<std::ptrdiff_t>(kGroup) && at + kGroup <= count) {
        const std::byte* const group = data + at * sizeof(Sample);
        if (!AllDiffer<Sample>(group)) break;
        Word group_all;
        Word group_any;
        StoreGroup<Sample>(out, group, static_cast<std::uint32_t>(index_base + at), group_all, group_any);
        target_.AddBits(static_cast<std::size_t>(out - block_start_) / kGroup,
                        {AndOfLanes<kBits>(group_all), OrOfLanes<kBits>(group_any)});
        out += kGroup;
        at += kGroup;
        last = LoadSample<Sample>(group + (kGroup - 1) * sizeof(Sample));
        group_end = std::min(group_end + kGroup, out_end);
      }
      continue;
    }
#if defined(__x86_64__)
    if (kBusyVectors && out_end - out >= static_cast<std::ptrdiff_t>(kBusyTurn) && at - kLanes + kBusyTurn <= count) {
      BusyRun run{at - kLanes, before, out, group_end, out_end, all_set, any_set, lanes_all, lanes_any};
      ScanBusy<Sample>(data, count, index_base, target_, block_start_, run);
      at = run.at;
      last = run.last;
      out = run.out;
      group_end = run.group_end;
      all_set = run.all_set;
      any_set = run.any_set;
      lanes_all = run.lanes_all;
      lanes_any = run.lanes_any;
      continue;
    }
#endif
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
