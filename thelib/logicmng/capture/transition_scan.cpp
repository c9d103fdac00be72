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

/// The value in every lane of a word.
template <class Sample>
Word Broadcast(std::uint32_t value) {
  return static_cast<Word>(value) * (~Word{0} / static_cast<Sample>(~Sample{0}));
}

}  // namespace

TransitionScanner::TransitionScanner(LogicMemFileCp& target, int bits_per_sample, std::uint64_t lead_in)
    : target_(target), wide_(bits_per_sample != 8), lead_in_(lead_in) {}

template <class Sample>
void TransitionScanner::ScanSamples(const std::byte* data, std::size_t count) {
  constexpr std::size_t kLanes = sizeof(Word) / sizeof(Sample);
  constexpr unsigned kBits = 8 * sizeof(Sample);
  constexpr Word kLane = static_cast<Sample>(~Sample{0});
  if (count == 0) return;

  std::size_t at = 0;
  if (samples_ == 0) {
    last_ = LoadSample<Sample>(data);
    target_.Append({last_, 0});
  }
  // The lead-in is counted but not scanned.
  if (samples_ < lead_in_) at = static_cast<std::size_t>(std::min<std::uint64_t>(count, lead_in_ - samples_));
  const std::uint64_t base = samples_;

  Word same = Broadcast<Sample>(last_);
  while (at + kLanes <= count) {
    // Four words at a time while nothing changes.
    constexpr std::size_t kStride = 4 * kLanes;
    while (at + kStride <= count) {
      const std::byte* words = data + at * sizeof(Sample);
      const Word differ = (LoadWord(words) ^ same) | (LoadWord(words + 8) ^ same) | (LoadWord(words + 16) ^ same) |
                          (LoadWord(words + 24) ^ same);
      if (differ != 0) break;
      at += kStride;
    }
    if (at + kLanes > count) break;
    const Word word = LoadWord(data + at * sizeof(Sample));
    // Each lane against the sample before it: the set lanes are the changes.
    Word changes = word ^ ((word << kBits) | last_);
    while (changes != 0) {
      const unsigned lane = static_cast<unsigned>(std::countr_zero(changes)) / kBits;
      Add(static_cast<std::uint32_t>((word >> (lane * kBits)) & kLane), base + at + lane);
      changes &= ~(kLane << (lane * kBits));
    }
    last_ = static_cast<std::uint32_t>(word >> (64 - kBits));
    same = Broadcast<Sample>(last_);
    at += kLanes;
  }
  for (; at < count; ++at) {
    const std::uint32_t sample = LoadSample<Sample>(data + at * sizeof(Sample));
    if (sample != last_) Add(sample, base + at);
    last_ = sample;
  }
  final_ = LoadSample<Sample>(data + (count - 1) * sizeof(Sample));
  samples_ += count;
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
    target_.Append({final_, static_cast<std::uint32_t>(samples_ > lead_in_ ? samples_ - 1 - lead_in_ : 0)});
  } catch (const std::bad_alloc&) {
    status_ = Status::Failure("There is not enough memory for the capture");
  }
  return status_;
}

}  // namespace korvane
