#include "wave/frame_storage.h"

#include <algorithm>
#include <utility>

namespace korvane {

SampleBlock& SampleBlock::operator=(const SampleBlock& other) {
  if (other.bytes_.data() == owned_.data()) {
    owned_.resize(other.size());
  } else {
    owned_.assign(other.bytes_.begin(), other.bytes_.end());
  }
  bytes_ = owned_;
  return *this;
}

SampleBlock& SampleBlock::operator=(SampleBlock&& other) noexcept {
  // A view of this block's own bytes must not cost it those bytes.
  if (!other.owned_.empty() && this != &other) owned_ = std::move(other.owned_);
  bytes_ = std::exchange(other.bytes_, {});
  return *this;
}

std::span<std::byte> SampleBlock::Resize(std::size_t byte_count) {
  if (bytes_.data() != owned_.data()) {
    const auto kept = bytes_.first(std::min(byte_count, bytes_.size()));
    owned_.assign(kept.begin(), kept.end());
  }
  owned_.resize(byte_count);
  bytes_ = owned_;
  return owned_;
}

WaveChannelInfo& ChannelList::push_back(const WaveChannelInfo& channel) {
  if (size_ < few_.size()) return few_[size_++] = channel;
  if (size_ == few_.size()) many_.assign(few_.begin(), few_.end());
  ++size_;
  return many_.emplace_back(channel);
}

void ChannelList::clear() { size_ = 0; }

}  // namespace korvane
