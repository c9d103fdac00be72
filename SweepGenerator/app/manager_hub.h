#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/subscription.h"
#include "sweep/sweep_engine.h"

namespace korvane::sweep {

/// The points that a sweep measured since the last batch, copied, so that the board's thread does not wait for the
/// screen.
struct SweepBatch {
  std::uint32_t start_hz = 0;
  std::uint32_t stop_hz = 0;
  /// Of the first point of this batch within the sweep: 0 begins a new one.
  std::size_t first = 0;
  std::vector<SweepPointValue> gain;
  std::vector<SweepPointValue> phase;
  /// A channel clipped: the batch has no points, and the sweep ends.
  bool over_range1 = false;
  bool over_range2 = false;

  bool IsOverRange() const { return over_range1 || over_range2; }
};

/// The hub of the sweep program: it switches the one engine from board to board, keeps each board's sweep settings,
/// and hands the results on.
///
/// For the UI thread, but for the subscriptions' callbacks, which run on the board's thread.
class SweepGeneratorMngCenter {
 public:
  SweepGeneratorMngCenter(Settings& settings, UsbBrasko& devices);
  ~SweepGeneratorMngCenter();
  SweepGeneratorMngCenter(const SweepGeneratorMngCenter&) = delete;
  SweepGeneratorMngCenter& operator=(const SweepGeneratorMngCenter&) = delete;

  /// Saves the settings of the board in use, then takes the named one and its stored settings, held to what it can
  /// do. An empty name only saves and lets go. False when the board cannot be taken.
  bool SelectDevice(const std::string& display_name);
  /// Of the board in use, under its name.
  void SaveSettings();
  /// Empty without a board.
  const std::string& CurrentBoard() const { return board_; }

  UsbBrasko& devices() { return devices_; }
  SweepUsbWaveTamr& engine() { return engine_; }
  const SweepUsbWaveTamr& engine() const { return engine_; }
  /// The input span in mV that the board in use has at probe 1; the ranges of its channels lie within it.
  std::int32_t board_lower_mv() const { return board_lower_mv_; }
  std::int32_t board_upper_mv() const { return board_upper_mv_; }
  /// The settings, held to the board in use.
  void SetSettings(SweepUsbWaveTamr::Settings settings);

  SweepUsbWaveTamr::StartResult Start();
  /// The end comes to OnEnd, once the board has stopped.
  void Stop() { engine_.Stop(); }
  bool IsRunning() const { return engine_.IsRunning(); }

  /// Each new point, or the clipping that ends a sweep. While nobody listens, a sweep ends at its next point.
  Subscription OnResult(std::function<void(const SweepBatch&)> callback) {
    return results_.Subscribe(std::move(callback));
  }
  /// Every end of a sweep: its last point, a clipped channel, a stop, a lost board. The argument tells whether the
  /// board ended it while still there, as `SweepUpdateMsg::ended_by_board` does.
  Subscription OnEnd(std::function<void(bool)> callback) { return ends_.Subscribe(std::move(callback)); }

 private:
  bool OnSweepResult(const SweepUpdateMsg& message);
  SweepUsbWaveTamr::Settings HeldToBoard(SweepUsbWaveTamr::Settings settings) const;

  Settings& settings_;
  UsbBrasko& devices_;
  CallbackList<const SweepBatch&> results_;
  CallbackList<bool> ends_;
  std::atomic<std::size_t> posted_ = 0;  ///< Points of the running sweep that went out in batches.
  SweepUsbWaveTamr engine_;
  std::string board_;
  std::int32_t board_lower_mv_ = 0;
  std::int32_t board_upper_mv_ = 0;
};

}  // namespace korvane::sweep
