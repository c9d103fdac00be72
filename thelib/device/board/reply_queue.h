#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace korvane {

/// Carries replies from a link's thread to the board's, in memory that is kept.
class ReplyQueue {
 public:
  void Push(std::span<const std::uint8_t> reply) {
    const std::lock_guard lock(mutex_);
    bytes_.insert(bytes_.end(), reply.begin(), reply.end());
    sizes_.push_back(reply.size());
  }

  /// Takes the oldest reply, which must exist. It is valid until the next one is taken.
  std::span<std::uint8_t> Pop() {
    const std::lock_guard lock(mutex_);
    const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(sizes_.front());
    taken_.assign(bytes_.begin(), end);
    bytes_.erase(bytes_.begin(), end);
    sizes_.erase(sizes_.begin());
    return taken_;
  }

  void Clear() {
    const std::lock_guard lock(mutex_);
    bytes_.clear();
    sizes_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> sizes_;
  std::vector<std::uint8_t> taken_;
};

}  // namespace korvane
