#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/board/board_info.h"
#include "device/board/board_listeners.h"
#include "device/board/board_options.h"
#include "device/board/protocol/identification.h"
#include "device/board/reply_queue.h"
#include "device/board/sample_list.h"
#include "device/board/transport/board_link.h"
#include "device/board/worker_alarm.h"
#include "platform/worker.h"

namespace korvane {

/// A stream of samples in chunks, into `list`.
struct StreamRead {
  std::shared_ptr<SampleList> list;
  std::size_t chunk_bytes = 0;
  std::uint64_t total_bytes = 0;
};

/// The read that goes with an acquire command. A block is read once the board has had `delay` to take it, after the
/// command has left; a stream's read is on the bus before its command leaves, for boards that buffer next to nothing.
struct BlockRequest {
  std::size_t bytes = 0;              ///< 0 on a serial board, whose samples come as a reply.
  std::chrono::milliseconds pause{};  ///< Lets the front end settle before the command goes out.
  std::chrono::milliseconds delay{};  ///< Between the command and the read of its block; nothing else leaves meanwhile.
  /// How long the board may take over the capture after the delay. A block, or a reply that stands for one, that has
  /// not come within that and `BoardTiming::block_slack` is lost, and its read ends. Each event that lets the queue go
  /// on meanwhile, or on a serial board each piece of the reply, gives it that time afresh.
  std::chrono::milliseconds capture{};
  /// In place of one block. A stream that asks for nothing ends at once, as complete.
  std::optional<StreamRead> stream{};
};

/// One plugged-in board, shared by the device manager and the sources that drive it.
///
/// The board is open only while somebody has a claim on it, so that other programs can take it in between; every open
/// is followed by an identification. Packets leave one at a time, each after the answer to the one before.
///
/// Any thread may call. Everything that follows from it, and every call to a listener, happens on the board's own
/// thread. The last owner must not let go from there.
class BasicUsbDev : public std::enable_shared_from_this<BasicUsbDev> {
 public:
  enum class Event { kReady, kLost };
  /// Each event comes once at most, on the board's thread.
  using EventCallback = std::function<void(BasicUsbDev& board, Event event)>;

  enum class Claim {
    kRefused,  ///< Another program holds the board, or it is gone.
    kWaiting,  ///< `OnDeviceReady` or `OnBoardLost` will follow.
    kGranted,
  };

  BasicUsbDev(const devinfo& identity, LinkOpener open_link, const BoardOptions& options, EventCallback on_event);
  ~BasicUsbDev();

  const devinfo& identity() const { return identity_; }
  const BoardTiming& timing() const { return options_.timing; }
  /// The latest identification. It never changes: the next one makes a new record.
  std::shared_ptr<const BasicDev> info() const;
  std::string GetDisplayName() const { return info()->GetDisplayName(); }

  /// Identified once and not lost since, whether open or closed.
  bool IsReady() const;
  bool IsOpen() const;
  /// Whether a source of this program uses one of `parts`, a mask of `BoardPart` bits.
  bool IsInUse(unsigned parts) const { return listeners_.IsInUse(parts); }
  bool HasNoBoard4Or8Callback() const { return !IsInUse(MaskOf(BoardPart::kRecorder, BoardPart::kLogic)); }

  // For the device manager.

  /// Opens a board that has just appeared, and identifies it after a moment. False when it cannot be opened.
  [[nodiscard]] bool StartIdentify();
  /// Lets the last stops go out, then closes the board for good.
  void Retire();

  // For sources.

  void Attach(BoardListener& listener, BoardPart part) { listeners_.Add(listener, part); }
  /// Afterwards the listener is not being called and will not be. Hold no lock that it takes.
  void Detach(BoardListener& listener);
  /// Keeps the board open for an attached listener, opening and identifying it first if need be.
  [[nodiscard]] Claim IdentifyWithCallback(BoardListener& listener);
  /// Gives up the listener's claim. With the last claim gone, the board closes once its packets are answered.
  void RequestClose(BoardListener& listener);

  // These are refused unless the board is open and identified.
  bool PushBackCommand(const usb_sendbuffer& packet, const BlockRequest& request = {});
  bool PushFrontCommand(const usb_sendbuffer& packet);
  /// Drops the waiting packets of one part, its stops too unless they are to be kept.
  void RemoveBoard(BoardPart part, bool keep_stops = false);

  /// Ends the stream into `list` as complete, with every byte of it that has reached the host, if it is under way. The
  /// list ends in any case, also when its acquire command has been dropped from the queue before it left.
  void CancelChunkedRead(std::shared_ptr<SampleList> list);

  /// For listeners: holds up the board's thread while the hardware settles.
  void Pause(std::chrono::milliseconds duration) const;

 private:
  enum class Phase { kClosed, kIdentifying, kOpen, kClosing };
  /// What must come before the next packet may leave.
  enum class Awaited { kNothing, kReply, kSamples };

  struct Command {
    usb_sendbuffer packet;
    BlockRequest request;
  };

  bool Open(std::chrono::milliseconds settle);
  bool Push(const Command& command, bool front);
  Phase phase() const;
  BoardLink& link() const;
  std::chrono::milliseconds Scaled(std::chrono::milliseconds pause) const;
  void PauseUntil(std::chrono::steady_clock::time_point end) const;

  void BeginAttempt(int attempt, std::chrono::milliseconds settle);
  void Identify(std::span<const std::uint8_t> reply);
  void FinishIdentification();

  void SendNext();
  /// False when the board is lost with it.
  bool Write(const usb_sendbuffer& packet);
  void ReleaseQueue();
  void ReleaseAwaitedSamples();
  void TakeReply();
  void OnSerialBytes(std::span<const std::uint8_t> bytes);
  bool IsWholeSerialPacket() const;
  void OnResponse(std::span<std::uint8_t> reply);
  BoardPart ReceiverOf(std::span<const std::uint8_t> reply) const;
  void DispatchSamples(const DevCallBackMng::Call& call) const;

  /// Reads the block of the capture whose command has just left, before which the read of any earlier one was ended.
  void TriggerRead(std::size_t bytes);
  /// However the stream ends, the next packet may then leave, unless one has left since its acquire command.
  void StartChunkedRead(const StreamRead& stream, BoardPart part);
  /// Takes the oldest chunk that the link has handed on, if there is one.
  void TakeChunk();
  /// Ends the stream's read, and puts every byte of it that has reached the host into its list ahead of the end.
  void KeepWhatCame();
  void OnChunk(std::optional<SampleBufferInfo> chunk);
  void EndRead(SampleList::State state);
  /// Gives the block of the capture whose command has just left its time, and the reply that stands for it.
  void AwaitBlock(const BlockRequest& request);
  void GiveBlockMoreTime();
  void LoseBlock();
  /// Throws away what comes of a serial sample packet after its time.
  void DrainSerialBytes(std::span<const std::uint8_t> bytes);
  /// `came` when something of the block came after its time, and so none of it is still on its way.
  void GiveUpBlock(bool came);
  /// Keeps a block, or a serial sample packet, that may belong to a capture given up on, until it is clear that no
  /// newer one follows it.
  void HoldBack(std::vector<std::uint8_t> block);
  /// Nothing came after the block held back: it is this capture's.
  void TakeHeldBack();

  void CloseIfUnused();
  /// A stream that is under way ends in `stream_end`.
  void Close(std::unique_lock<std::mutex> lock, SampleList::State stream_end = SampleList::State::kTimedOut);
  void Lose();

  const devinfo identity_;
  const ProtocolClass protocol_ = identity_.protocol_class();
  const LinkOpener open_link_;
  const BoardOptions options_;
  const EventCallback on_event_;
  DevCallBackMng listeners_;

  mutable std::mutex mutex_;
  std::condition_variable closed_;
  std::shared_ptr<const BasicDev> info_;
  std::unique_ptr<BoardLink> link_;  // Made by any thread; used and destroyed by the board's.
  Phase phase_ = Phase::kClosed;
  bool identified_ = false;
  bool lost_ = false;
  std::uint64_t opening_ = 0;  // Counts the closes, to tell stale tasks. Only the board's thread changes it.
  std::vector<Command> queue_;

  ReplyQueue replies_;
  std::span<std::uint8_t> block_;  // Set by the thread that ends a read, just before it posts the news of it.

  // The board's thread only.
  std::optional<Identification> identification_;
  int attempt_ = 0;
  Awaited awaited_ = Awaited::kNothing;
  BoardPart last_part_{};
  std::vector<std::uint8_t> serial_bytes_;
  std::uint64_t read_number_ = 0;  // Tells the pending read from cancelled ones.
  std::shared_ptr<SampleList> stream_;
  BoardPart stream_part_{};
  std::uint64_t stream_received_ = 0;
  std::uint64_t stream_total_ = 0;

  // Filled by the link's thread, each with the number of its read, and emptied by the board's.
  std::mutex chunks_mutex_;
  std::deque<std::pair<std::uint64_t, std::optional<SampleBufferInfo>>> chunks_;

  // The block that the capture sent last awaits, or the reply that stands for it.
  BoardPart block_part_{};
  bool block_in_reply_ = false;
  std::chrono::milliseconds block_limit_{};
  bool draining_block_ = false;  // Its time is over, and what still comes of it is thrown away.
  std::size_t block_bytes_ = 0;
  std::chrono::milliseconds quiet_limit_{};  // How long after a block held back a newer one may follow it.
  // Captures given up on, none of whose block came, since the last that was taken. Their blocks may still come, in
  // order, ahead of the next capture's: the newest block that comes is that capture's.
  std::size_t blocks_owed_ = 0;
  std::optional<std::vector<std::uint8_t>> held_back_;

  Worker worker_{"board", WakeUps::kPrompt};
  WorkerAlarm phase_alarm_{worker_};
  WorkerAlarm serial_gap_alarm_{worker_};
  WorkerAlarm block_alarm_{worker_, options_.block_clock ? *options_.block_clock : AlarmClock::Steady()};
};

}  // namespace korvane
