#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "simulator/input_signal.h"

namespace korvane::simulator {

using Bytes = std::vector<std::uint8_t>;

/// A command as the board understood it, in the board's own byte order.
struct Command {
  int board = 0;  ///< 1 generator, 2 oscilloscope, 4 recorder, 8 logic.
  int channel = 0;
  int code = 0;
  std::uint32_t value = 0;
  std::vector<std::uint32_t> payload;  ///< One element for each byte, 16-bit or 32-bit field.

  bool operator==(const Command&) const = default;
};

struct TriggerState {
  std::uint32_t mode = 0;
  std::uint32_t style = 1;
  std::uint32_t source = 2;
  std::int32_t level_mv = 0;
  std::int32_t hysteresis_mv = 0;
  std::uint32_t down_width_ns = 0;
  std::uint32_t up_width_ns = 0;
  std::uint32_t option_kind = 0;
  std::uint32_t option_value = 0;
};

struct ChannelState {
  bool on = false;
  int range_index = 0;
  int gain_index = 0;
  bool ac_coupled = false;
  double volts_per_code = 0;  ///< The converter's step at the input, with this range and gain.
};

/// The recorder's channels use `range_index` for command 6 and `gain_index` for command 4.
struct RecorderState {
  int channel_count = 2;  ///< Of the stream.
  std::array<ChannelState, 2> channels;
  std::uint32_t rate_hz = 0;
  int streams = 0;  ///< Started since the board was plugged in.
};

struct LogicState {
  int width = 8;
  std::uint32_t rate_hz = 0;
  int captures = 0;  ///< Started since the board was plugged in.
};

/// What the logic part samples. Sample n counts from the first sample that is not stale.
struct LogicPattern {
  /// Each channel a square wave: high for the first half of each period, counted from sample -`phase_samples`.
  struct Square {
    std::uint32_t period_samples = 2;
    std::uint32_t phase_samples = 0;
    bool operator==(const Square&) const = default;
  };

  bool counter = false;  ///< Sample n is n, cut to the width; else the squares.
  std::array<Square, 16> squares = DefaultSquares();

  bool operator==(const LogicPattern&) const = default;

  /// Channel k has the period 10, 12, 16, 20, 24, 30, 40, 48, 60, 80, 96, 120, 160, 192, 240, 320, all of which divide
  /// 960, and the phase k.
  static constexpr std::array<Square, 16> DefaultSquares() {
    constexpr std::uint32_t kPeriods[] = {10, 12, 16, 20, 24, 30, 40, 48, 60, 80, 96, 120, 160, 192, 240, 320};
    std::array<Square, 16> squares{};
    for (std::uint32_t k = 0; k < squares.size(); ++k) squares[k] = {kPeriods[k], k};
    return squares;
  }
};

/// How the recorder and logic parts deliver a stream.
enum class StreamPace {
  kInstant,   ///< As fast as it is read.
  kRealTime,  ///< At the sample rate, a millisecond's worth at a time.
  kBursts,    ///< At the sample rate on average, but what a burst period gathered comes at once, at its end.
};

struct OscilloscopeState {
  std::array<ChannelState, 2> channels;
  std::uint32_t rate_hz = 0;
  bool rolling = false;
  TriggerState trigger;
  int blocks = 0;  ///< Captures completed since the board was plugged in.
};

struct SweepState {
  double start_hz = 0;
  double stop_hz = 0;
  double step_hz = 0;
  double step_seconds = 0;
};

struct GeneratorState {
  bool running = false;
  bool sweeping = false;
  Signal output;  ///< During a sweep, `sweep` gives the frequency.
  SweepState sweep;
};

/// Misbehaviour on request. The counts run down as the faults happen.
struct Faults {
  bool silent = false;  ///< Packets are taken and ignored.
  int wrong_echoes = 0;
  int malformed_blocks = 0;                          ///< Information blocks that are cut off.
  std::optional<Bytes> information_block{};          ///< Sent in place of the model's own.
  int short_sample_blocks = 0;                       ///< Sample blocks that end half way.
  int lost_sample_blocks = 0;                        ///< Captures whose block never leaves the board.
  int late_sample_blocks = 0;                        ///< Captures whose block is held up on its way to the host.
  double block_lateness_seconds = 0;                 ///< How long after its capture such a block comes.
  std::optional<std::uint64_t> stall_after_bytes{};  ///< The sample pipe delivers this much more, then nothing.
  bool halted = false;                               ///< Every USB transfer fails.
  bool no_reply_pipe = false;                        ///< The interface lacks endpoint 0x81.
  bool padded_handshake = false;                     ///< Serial: 192 stale bytes before the first two replies.
  std::optional<int> unplug_after_packets{};         ///< This many are handled; the next pulls the cable.
  int silent_identifications = 0;                    ///< Identify patterns that get no echo.
  std::optional<std::uint64_t> stall_stream_at{};    ///< The next stream stops after this many bytes, until stopped.
  std::optional<std::uint64_t> unplug_stream_at{};   ///< The next stream pulls the cable after this many bytes.
};

}  // namespace korvane::simulator
