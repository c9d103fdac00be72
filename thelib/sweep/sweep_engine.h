#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/board/device_manager.h"
#include "device/sources/generator/generator_source.h"
#include "device/sources/scope/scope_source.h"
#include "sweep/frequency_list.h"
#include "sweep/sweep_fft.h"

namespace korvane {

/// One measured point: gain as the ratio CH2 / CH1, phase as CH2 - CH1 in degrees.
struct SweepPointValue {
  double frequency = 0;
  double value = 0;

  bool operator==(const SweepPointValue&) const = default;
};

/// What the engine reports: a new point, or the end of the sweep. Valid only during the call.
struct SweepUpdateMsg {
  enum Type : std::int32_t { kPoint = 2, kStopped = 32 };

  std::int32_t type = kPoint;
  std::uint32_t start = 0;
  std::uint32_t stop = 0;
  const SweepPointValue* gain = nullptr;
  const SweepPointValue* phase = nullptr;
  std::int32_t count = 0;  ///< Valid elements of both arrays.
  bool over_range1 = false;
  bool over_range2 = false;
  /// Of `kStopped`: the board, still there, ended the sweep before its end, as it does after sending no samples for too
  /// long.
  bool ended_by_board = false;
};

/// What a board of the sweep offers.
struct SweepModel {
  std::string_view prefix;
  std::uint32_t highest_hz = 0;
  std::uint32_t largest_step_hz = 0;
};

/// The pauses that let the board settle, counted from when the commands before the capture have left. The board's own
/// pause scale applies to them.
struct SweepSettling {
  std::chrono::milliseconds after_start{100};  ///< After the generator has started, before the first point.
  std::chrono::milliseconds per_point{50};     ///< After each new frequency.
};

/// Steps a board's generator (a sine) over a list of frequencies and measures gain and phase of channel 2 against
/// channel 1 at each, by FFT. It has no thread: each point is driven by the arrival of the previous capture, on the
/// board's thread, which also runs the result callback.
///
/// Settings are written between sweeps. The callback runs with the engine's lock held: it must not call the engine,
/// and should copy what it needs. An answer of false ends the sweep. Every end of a sweep (the last point, a false
/// answer, `Stop`, a lost board) stops the generator, lets go of the board and is reported as `kStopped`.
class SweepUsbWaveTamr {
 public:
  using ResultCallback = std::function<bool(const SweepUpdateMsg&)>;

  SweepUsbWaveTamr(UsbBrasko& devices, ResultCallback on_result, const SweepSettling& settling = {});
  ~SweepUsbWaveTamr();
  SweepUsbWaveTamr(const SweepUsbWaveTamr&) = delete;
  SweepUsbWaveTamr& operator=(const SweepUsbWaveTamr&) = delete;

  /// The model whose name begins the display name, or none.
  static std::optional<SweepModel> FindSweepModel(std::string_view display_name);
  static bool IsSweepModel(std::string_view display_name) { return FindSweepModel(display_name).has_value(); }

  /// Closes the board in use, then takes the ready board of that display name if it is a sweep model; an empty name
  /// only closes. False when no board is taken.
  bool Open(const std::string& display_name);
  bool HasBoard() const;

  enum class StartResult { kStarted, kNoBoard, kBadRange, kNoPoints, kBusy, kBoardRefused };
  /// Builds the list and starts the channels; the generator starts with the first frame.
  StartResult Start();
  /// Ends a running sweep; the end is reported when the board has stopped.
  void Stop();
  bool IsRunning() const;

  // Settings, for the next sweep.
  struct Settings {
    std::uint32_t start_hz = 1;
    std::uint32_t stop_hz = 1000;
    std::uint32_t step_hz = 1;
    std::array<bool, 2> ac_coupled{};
    std::array<std::int32_t, 2> probe{1, 1};
    std::array<std::int32_t, 2> lower_mv{};  ///< The expected span of each channel; the board's default after Open.
    std::array<std::int32_t, 2> upper_mv{};
  };
  Settings settings() const;
  void SetSettings(const Settings& settings);
  /// Limits of the board in use (1 to 100000 Hz, steps up to 10000 Hz, without one).
  std::uint32_t lowest_hz() const { return 1; }
  std::uint32_t highest_hz() const;
  std::uint32_t smallest_step_hz() const { return 1; }
  std::uint32_t largest_step_hz() const;

  /// The generator of the board in use, for its amplitude and bias; null without a board.
  BasicHsfUsbWave* generator() const;
  /// The point list of the latest sweep.
  std::vector<sweepitem> points() const;

 private:
  using Lock = std::unique_lock<std::mutex>;

  bool OnCapture(WaveUpdateMsg& frame);
  void StartGenerator();
  void SetNextPoint(std::chrono::milliseconds settle);
  void MeasurePoint(const WaveUpdateMsg& frame);
  void EndSweep();
  void ReportStopped();
  std::pair<std::unique_ptr<BasicSbqUsbWave>, std::unique_ptr<BasicHsfUsbWave>> TakeBoard();

  UsbBrasko& devices_;
  const ResultCallback on_result_;
  const SweepSettling settling_;

  mutable std::mutex mutex_;
  std::unique_ptr<BasicSbqUsbWave> scope_;
  std::unique_ptr<BasicHsfUsbWave> generator_;
  SweepModel model_{};
  Settings settings_;
  bool running_ = false;
  std::uint32_t sweep_start_ = 0;
  std::uint32_t sweep_stop_ = 0;
  sweepinfo table_;
  std::vector<SweepPointValue> gain_;
  std::vector<SweepPointValue> phase_;
  std::int32_t index_ = 0;  ///< Of the point being measured; -1 until the first frame of a sweep.
  std::int32_t count_ = 0;  ///< Of the points in the arrays: those with a signal on CH1.
  bool unwrap_started_ = false;
  std::array<double, 2> previous_phase_{};
  std::array<double, 2> phase_offset_{};
  sweepfft fft_;
};

}  // namespace korvane
