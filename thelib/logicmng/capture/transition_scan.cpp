#include "logicmng/capture/transition_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace korvane {
namespace {

static_assert(std::endian::native == std::endian::little, "samples are compared as they lie in little-endian words");

using Word = std::uint64_t;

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

}  // namespace

TransitionScanner::TransitionScanner(LogicMemFileCp& target, int bits_per_sample, std::uint64_t lead_in)
    : target_(target), wide_(bits_per_sample != 8), lead_in_(lead_in) {}

void TransitionScanner::Renew(std::uint32_t first_index) {
  Commit();
  const std::span<TransitionRecord> room = target_.Room(first_index);
  out_ = room_start_ = room.data();
  out_end_ = out_ + room.size();
}

void TransitionScanner::Commit() {
  if (out_ != room_start_) target_.Commit(static_cast<std::size_t>(out_ - room_start_));
  room_start_ = out_;
}

template <class Sample>
void TransitionScanner::ScanSamples(const std::byte* data, std::size_t count) {
  constexpr std::size_t kLanes = sizeof(Word) / sizeof(Sample);
  constexpr unsigned kBits = 8 * sizeof(Sample);
  constexpr Word kLane = static_cast<Sample>(~Sample{0});
  constexpr Word kLowBits = ~Word{0} / kLane;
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
  // Records go straight into the capture's last block.
  TransitionRecord* out = out_;
  TransitionRecord* out_end = out_end_;
  const auto add = [&](std::uint32_t value, std::uint32_t index) {
    if (out == out_end) {
      out_ = out;
      Renew(index);
      out = out_;
      out_end = out_end_;
    }
    *out++ = {value, index};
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
    // One bit per changed lane, its lowest, so that each change costs a count of zeros and a clear.
    for (unsigned shift = kBits / 2; shift > 0; shift /= 2) changes |= changes >> shift;
    changes &= kLowBits;
    const auto first = static_cast<std::uint32_t>(index_base + (at - kLanes));
    last = static_cast<std::uint32_t>(word >> (64 - kBits));
    if (changes == kLowBits && out_end - out >= static_cast<std::ptrdiff_t>(kLanes)) {
      // Every lane changes, as on a busy line: a record for each, without a search.
      for (std::size_t lane = 0; lane < kLanes; ++lane) {
        out[lane] = {static_cast<std::uint32_t>((word >> (lane * kBits)) & kLane),
                     first + static_cast<std::uint32_t>(lane)};
      }
      out += kLanes;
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
  last_ = last;
  out_ = out;
  final_ = LoadSample<Sample>(data + (count - 1) * sizeof(Sample));
  samples_ += count;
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
      return status_;
    }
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
  } catch (const std::bad_alloc&) {
    status_ = Status::Failure("There is not enough memory for the capture");
  }
  return status_;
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
