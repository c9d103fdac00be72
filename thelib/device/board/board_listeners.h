#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "device/board/protocol/command_packet.h"
#include "platform/subscription.h"

namespace korvane {

class SampleList;

/// What a source hears from its board. The calls come one at a time, on the board's thread and under no lock.
class BoardListener {
 public:
  /// The board has been identified, and the claim that had to wait can be repeated.
  virtual void OnDeviceReady() = 0;
  /// A command of the listener's part is about to be written.
  virtual void OnCommandSent(CommandCode code) = 0;
  /// A reply or event; from a serial board also a sample packet. Never empty. False holds the next packet back.
  virtual bool OnResponse(std::span<std::uint8_t> bytes) = 0;
  /// The block that an acquire command asked for, as far as it came. It may be changed in place.
  virtual void OnSamples(std::span<std::uint8_t> /*block*/) {}
  /// An acquire command of the listener's part has left, and the board takes its block, which is read once the board
  /// has had its time: what the listener does now takes nothing from the board, unless it takes longer than that.
  virtual void WhileCapturing() {}
  /// The block that an acquire command of the listener's part asked for has not come in its time, or the reply that
  /// stands for it: the board has lost it. Its read is over, and the next packet may leave.
  virtual void OnBlockLost() {}
  /// A chunk has been appended, or with `received_bytes` 0 the read has timed out. False ends the read. A read that has
  /// just ended by itself, complete or late, is `ended`: its list hears of the end only after this call, and after the
  /// packet that the call queues in front has left, unless a packet sent meanwhile awaits its answer. Null while the
  /// read goes on.
  virtual bool OnChunkProgress(std::uint64_t /*received_bytes*/, const SampleList* /*ended*/) { return true; }
  /// The board is gone for good, and the claim with it.
  virtual void OnBoardLost() = 0;

 protected:
  ~BoardListener() = default;
};

/// The listeners of one board, and what each wants of it. Any thread may call, also from inside a dispatch.
class DevCallBackMng {
 public:
  enum class Use { kIdle, kWaiting, kActive };
  using Call = std::function<void(BoardListener&)>;

  void Add(BoardListener& listener, BoardPart part);
  /// Waits for a call in progress on another thread.
  void Remove(BoardListener& listener);
  void SetUse(BoardListener& listener, Use use);

  /// Whether a listener of one of `parts` waits for the board or works with it.
  bool IsInUse(unsigned parts) const;

  /// Calls the active listener of one of `parts` that became so first, if there is any.
  void Dispatch(unsigned parts, const Call& call) const;
  /// Calls every listener that is not idle.
  void Broadcast(const Call& call) const;

 private:
  struct Entry {
    BoardListener* listener = nullptr;
    unsigned part = 0;
    Use use = Use::kIdle;
    CallGate gate;
  };
  using Entries = std::vector<std::shared_ptr<Entry>>;

  Entries::iterator Find(const BoardListener& listener);

  mutable std::mutex mutex_;
  Entries entries_;
};

}  // namespace korvane
