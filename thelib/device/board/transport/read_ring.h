#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/usb/usb_connection.h"

namespace korvane {

/// Reads that are in flight on one endpoint together, so that the board always finds one waiting.
class ReadRing {
 public:
  ReadRing(UsbConnection& connection, std::uint8_t endpoint, std::size_t slots, std::size_t slot_bytes)
      : connection_(connection), endpoint_(endpoint), slots_(slots), slot_bytes_(slot_bytes) {}

  /// Submits reads until every slot is busy, or `wanted` bytes are asked for.
  void Fill(std::uint64_t wanted = UINT64_MAX) {
    while (reads_.size() < slots_ && asked_ < wanted) {
      const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(slot_bytes_, wanted - asked_));
      const auto buffer = std::span(memory_).subspan(submitted_++ % slots_ * slot_bytes_, size);
      reads_.push_back({buffer, connection_.SubmitRead(endpoint_, buffer)});
      asked_ += size;
    }
  }

  bool IsEmpty() const { return reads_.empty(); }
  UsbTransfer& Oldest() const { return *reads_.front().transfer; }

  /// Frees the slot of the oldest read, which has ended. Its bytes stay valid until the next `Fill`.
  std::span<const std::uint8_t> Retire(const UsbResult& result) {
    const auto buffer = reads_.front().buffer;
    reads_.erase(reads_.begin());
    asked_ -= buffer.size();
    return buffer.first(result.bytes);
  }

 private:
  struct Read {
    std::span<std::uint8_t> buffer;
    std::unique_ptr<UsbTransfer> transfer;
  };

  UsbConnection& connection_;
  const std::uint8_t endpoint_;
  const std::size_t slots_;
  const std::size_t slot_bytes_;
  std::vector<std::uint8_t> memory_ = std::vector<std::uint8_t>(slots_ * slot_bytes_);
  std::vector<Read> reads_;
  std::size_t submitted_ = 0;
  std::uint64_t asked_ = 0;
};

}  // namespace korvane
