#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ranges>
#include <span>

#include "wave/sample_format.h"

namespace korvane {

/// A SampleRun whose type and stride are known to the compiler, which is what makes the loops over it fast.
template <typename T, std::size_t kStride>
class TypedRun {
 public:
  using Sample = T;
  /// Samples from one of this run's to the next.
  static constexpr std::size_t kSpacing = kStride;

  TypedRun(const std::byte* first, std::size_t count) : first_(first), count_(count) {}

  std::size_t size() const { return count_; }
  /// Where the first sample lies; the others follow every kStride samples.
  const std::byte* data() const { return first_; }
  Sample raw(std::size_t index) const {
    Sample sample;
    std::memcpy(&sample, first_ + index * kStride * sizeof(Sample), sizeof(Sample));
    return sample;
  }
  double operator[](std::size_t index) const { return static_cast<double>(raw(index)); }
  /// The samples from `start` on, at most `count` of them.
  TypedRun Part(std::size_t start, std::size_t count) const {
    return start < count_ ? TypedRun(first_ + start * kStride * sizeof(Sample), std::min(count, count_ - start))
                          : TypedRun(first_, 0);
  }

 private:
  const std::byte* first_;
  std::size_t count_;
};

/// Whether a SampleRun reads samples of this format; the others are measured as volts.
constexpr bool IsRunFormat(SampleFormat format) {
  return BytesPerSample(format) != 0 && format != SampleFormat::kInt24 && format != SampleFormat::kFloat;
}

/// The samples of one channel, read where they lie: in a frame, between those of the other channel, or in a series.
class SampleRun {
 public:
  /// Channel `index` of `channel_count` (1 or 2) interleaved ones. Empty for a format that is not measured.
  SampleRun(SampleFormat format, std::span<const std::byte> bytes, std::size_t channel_count = 1, std::size_t index = 0)
      : format_(format), interleaved_(channel_count == 2) {
    if (!IsRunFormat(format)) return;
    const std::size_t width = BytesPerSample(format);
    count_ = bytes.size() / width / channel_count;
    if (count_ > 0) first_ = bytes.data() + index * width;
  }

  template <std::ranges::contiguous_range Series>
  requires std::same_as < std::ranges::range_value_t<Series>,
  double > SampleRun(const Series& series) : SampleRun(SampleFormat::kDouble, std::as_bytes(std::span(series))) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  /// Calls `algorithm` with the matching TypedRun.
  template <typename Algorithm>
  auto Visit(Algorithm algorithm) const {
    switch (format_) {
      case SampleFormat::kInt8: return VisitAs<std::int8_t>(algorithm);
      case SampleFormat::kUint8: return VisitAs<std::uint8_t>(algorithm);
      case SampleFormat::kInt16: return VisitAs<std::int16_t>(algorithm);
      case SampleFormat::kUint16: return VisitAs<std::uint16_t>(algorithm);
      case SampleFormat::kInt32: return VisitAs<std::int32_t>(algorithm);
      default: return VisitAs<double>(algorithm);
    }
  }

 private:
  template <typename Sample, typename Algorithm>
  auto VisitAs(Algorithm& algorithm) const {
    if (interleaved_) return algorithm(TypedRun<Sample, 2>(first_, count_));
    return algorithm(TypedRun<Sample, 1>(first_, count_));
  }

  SampleFormat format_;
  bool interleaved_;
  const std::byte* first_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace korvane
