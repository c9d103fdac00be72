#include "wave/sample_format.h"

#include <algorithm>
#include <cstring>

namespace korvane {
namespace {

template <std::size_t kWidth>
std::span<std::byte> KeepLane(std::span<std::byte> pairs, std::size_t index) {
  const std::size_t count = pairs.size() / (2 * kWidth);
  for (std::size_t i = 0; i < count; ++i) std::memmove(&pairs[i * kWidth], &pairs[(2 * i + index) * kWidth], kWidth);
  return pairs.first(count * kWidth);
}

}  // namespace

std::span<std::byte> ExtractChannel(std::span<std::byte> pairs, std::size_t index, SampleFormat format) {
  switch (format) {
    case SampleFormat::kInt8:
    case SampleFormat::kUint8: return KeepLane<1>(pairs, index);
    case SampleFormat::kInt16:
    case SampleFormat::kUint16: return KeepLane<2>(pairs, index);
    case SampleFormat::kInt24: return KeepLane<3>(pairs, index);
    case SampleFormat::kInt32: return KeepLane<4>(pairs, index);
    default: return pairs;
  }
}

void SwapSampleBytes(SampleFormat format, std::span<std::byte> samples) {
  if (format != SampleFormat::kInt16 && format != SampleFormat::kUint16 && format != SampleFormat::kInt32) return;
  const std::size_t width = BytesPerSample(format);
  for (std::size_t at = 0; at + width <= samples.size(); at += width) std::ranges::reverse(samples.subspan(at, width));
}

}  // namespace korvane
