#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/line_aligned.h"
#include "wave/channel_info.h"

namespace korvane {

/// The sample bytes of a frame. A source lends its buffer; a copy of the block owns its bytes.
class SampleBlock {
 public:
  SampleBlock() = default;
  /// Borrows `samples`, which must be aligned for their format and outlive the use of the block.
  template <typename Sample, std::size_t N>
  SampleBlock(std::span<Sample, N> samples) : bytes_(std::as_bytes(samples)) {}

  SampleBlock(const SampleBlock& other) { *this = other; }
  SampleBlock(SampleBlock&& other) noexcept { *this = std::move(other); }
  SampleBlock& operator=(const SampleBlock& other);
  SampleBlock& operator=(SampleBlock&& other) noexcept;
  ~SampleBlock() = default;

  /// Makes the block own `byte_count` bytes, beginning with those it had, and returns them for writing.
  std::span<std::byte> Resize(std::size_t byte_count);

  std::span<const std::byte> bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

 private:
  std::span<const std::byte> bytes_;
  std::vector<std::byte, LineAligned<std::byte>> owned_;
};

/// The channel records of a frame. The usual few are held in place, so that building a frame allocates nothing.
class ChannelList {
 public:
  WaveChannelInfo& push_back(const WaveChannelInfo& channel);
  void clear();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  WaveChannelInfo* begin() { return size_ > few_.size() ? many_.data() : few_.data(); }
  const WaveChannelInfo* begin() const { return size_ > few_.size() ? many_.data() : few_.data(); }
  WaveChannelInfo* end() { return begin() + size_; }
  const WaveChannelInfo* end() const { return begin() + size_; }
  WaveChannelInfo& operator[](std::size_t index) { return begin()[index]; }
  const WaveChannelInfo& operator[](std::size_t index) const { return begin()[index]; }
  WaveChannelInfo& front() { return *begin(); }
  const WaveChannelInfo& front() const { return *begin(); }

 private:
  std::array<WaveChannelInfo, 3> few_{};
  std::vector<WaveChannelInfo> many_;
  std::size_t size_ = 0;
};

}  // namespace korvane
