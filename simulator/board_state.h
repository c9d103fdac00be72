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
  std::optional<std::uint64_t> stall_after_bytes{};  ///< The sample pipe delivers this much more, then nothing.
  bool halted = false;                               ///< Every USB transfer fails.
  bool no_reply_pipe = false;                        ///< The interface lacks endpoint 0x81.
  bool padded_handshake = false;                     ///< Serial: 192 stale bytes before the first two replies.
  std::optional<int> unplug_after_packets{};         ///< This many are handled; the next pulls the cable.
};

}  // namespace korvane::simulator
