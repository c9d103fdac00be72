#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

/// How one sample is stored, little-endian. The values are written to files; the upper half is the size in bytes.
enum class SampleFormat : std::uint32_t {
  kNone = 0,
  kInt8 = 0x10001,
  kUint8 = 0x10002,
  kInt16 = 0x20001,
  kUint16 = 0x20002,
  kInt24 = 0x30001,
  kInt32 = 0x4000a,
  kFloat = 0x4000f,
  kDouble = 0x8000f,
};

/// 0 for a code that is none of the eight formats, as a damaged file may hold.
constexpr std::size_t BytesPerSample(SampleFormat format) {
  switch (format) {
    case SampleFormat::kInt8:
    case SampleFormat::kUint8:
    case SampleFormat::kInt16:
    case SampleFormat::kUint16:
    case SampleFormat::kInt24:
    case SampleFormat::kInt32:
    case SampleFormat::kFloat:
    case SampleFormat::kDouble: return static_cast<std::uint32_t>(format) >> 16;
    default: return 0;
  }
}

/// Storage of a sample of that resolution: 12 bits take two bytes.
constexpr std::size_t BytesForBits(unsigned bits_per_sample) { return (bits_per_sample + 7) / 8; }

/// Keeps channel `index` (0 or 1) of interleaved integer pairs, moved to the front of the buffer.
/// Returns that front half; a buffer of any other format is returned whole and unchanged.
std::span<std::byte> ExtractChannel(std::span<std::byte> pairs, std::size_t index, SampleFormat format);

/// Reverses the byte order of 16- and 32-bit integer samples; other formats stay as they are.
void SwapSampleBytes(SampleFormat format, std::span<std::byte> samples);

}  // namespace korvane
