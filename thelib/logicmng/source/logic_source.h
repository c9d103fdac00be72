#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/board/board.h"
#include "device/sources/stream/chunked_stream_source.h"
#include "logicmng/capture/mem_file.h"
#include "logicmng/capture/transition_scan.h"

namespace korvane {

/// How far a capture has come, as its source tells its owner.
struct LogicCaptureReport {
  /// The capture failed: a chunk was late, the board went, memory ran out. Its records are to be dropped.
  bool aborted = false;
  /// The last report of a capture that holds its end record: complete, or stopped by the user.
  bool finished = false;
  std::uint64_t requested = 0;
  /// Samples received, the board's stale lead-in included.
  std::uint64_t processed = 0;
  /// Records that the capture's blocks have room for.
  std::uint64_t capacity = 0;
  /// Why an aborted capture failed.
  std::string reason;

  /// 0 to 100; 100 in the last report, also an aborted one.
  int Percent() const;
  /// Bytes that the capture's blocks take.
  std::uint64_t MemoryBytes() const { return capacity * sizeof(TransitionRecord); }
};

/// The two families of logic parts, which differ in their width, their chunks and their answers.
enum class LogicFamily {
  kOmbe205,  ///< Models named "Ombe205...": the width is chosen, and the stream begins with 2048 stale bytes.
  kKelv,     ///< All others: the width is the board's, and the stream begins with the first sample.
};

/// The logic part of one board: sends the commands of a capture of a number of samples at a rate, turns the stream
/// into the transitions of a capture in memory as the chunks come, and tells its owner how far it has come.
///
/// Settings are changed between captures. Each capture that `Start` accepts gets reports while its chunks come, and
/// then exactly one last report, finished or aborted, also when it is stopped before the board has begun. After that
/// last report the source no longer touches the capture. The board is stopped and released after every capture.
///
/// Settings, `Start` and `Stop` are for one thread. Reports come on the source's own thread; the callback must not
/// destroy the source.
class BasicLogicUsbWave final : private ChunkConsumer {
 public:
  using ReportCallback = std::function<void(const LogicCaptureReport&)>;
  /// Samples per capture that a pane offers, 1M to 2G.
  static constexpr std::uint64_t kDefaultCount = std::uint64_t{1} << 20;

  /// Null for a board without a sound logic section: no rates, an unknown width, a first rate or chunk factor of 0.
  static std::unique_ptr<BasicLogicUsbWave> Create(const std::shared_ptr<BasicUsbDev>& device, ReportCallback report);
  ~BasicLogicUsbWave();

  static LogicFamily FamilyOf(std::string_view display_name);

  const std::string& GetDevDisplayName() const { return name_; }
  LogicFamily family() const { return family_; }
  /// The rates of the board, in the order of its information block.
  const std::vector<std::uint32_t>& Rates() const { return section_.rates; }

  std::uint32_t GetRate() const { return rate_; }
  /// One of `Rates`; another is ignored.
  void SetRate(std::uint32_t rate_hz);
  std::uint64_t GetRequestedCount() const { return count_; }
  /// At least 1.
  void SetRequestedCount(std::uint64_t count);
  bool IsWidthSelectable() const { return family_ == LogicFamily::kOmbe205; }
  /// Bits per sample, 8 or 16: the channels of a capture.
  int GetWidth() const { return width_; }
  /// 8 or 16, where the width is selectable; otherwise ignored.
  void SetWidth(int bits);

  /// Samples per chunk of the stream at the current settings; never 0.
  std::uint64_t ChunkSamples() const;
  /// Stale samples at the head of the stream.
  std::uint64_t LeadInSamples() const;

  /// Starts a capture into `capture`, which must stay until its last report. True when the commands are queued, or
  /// will be once the board has been opened; false, without any report, when the board cannot be opened. While a
  /// capture runs, this does nothing and answers true.
  [[nodiscard]] bool Start(LogicMemFileCp& capture);
  /// Ends the capture early; what has come so far is kept, and its last report says finished.
  void Stop();
  /// From `Start` to the last report of its capture.
  bool IsStarted() const { return started_; }

 private:
  BasicLogicUsbWave(const std::shared_ptr<BasicUsbDev>& device, LogicFamily family, logicdes section,
                    ReportCallback report);

  void OnChunk(const StreamChunk& chunk) override;
  void OnStreamEnd(StreamEnd end, std::uint64_t received_bytes) override;
  void Report(bool finished, bool aborted, std::string reason = {});

  const std::string name_;
  const LogicFamily family_;
  const logicdes section_;
  const ReportCallback report_;
  std::uint32_t rate_;
  std::uint64_t count_ = kDefaultCount;
  int width_;

  std::atomic<bool> started_ = false;
  // The stream's thread, from `Start` to the last report.
  LogicMemFileCp* target_ = nullptr;
  std::optional<TransitionScanner> scanner_;
  std::uint64_t requested_ = 0;
  int bytes_per_sample_ = 1;

  std::unique_ptr<ChunkedStreamSource> stream_;  // Last, so that it ends before what its consumer uses.
};

/// `BasicLogicUsbWave::Create`, for the boards that have a logic part.
std::unique_ptr<BasicLogicUsbWave> CreateLogicUsbWave(const std::shared_ptr<BasicUsbDev>& device,
                                                      BasicLogicUsbWave::ReportCallback report);

}  // namespace korvane
