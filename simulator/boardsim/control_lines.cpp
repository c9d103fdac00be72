#include "simulator/boardsim/control_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <type_traits>

namespace korvane::simulator {
namespace {

using Words = std::span<const std::string_view>;

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return words;
}

// A number of volts, hertz or seconds is finite: "nan" and "inf" are no numbers here.
template <typename Number>
std::optional<Number> Parse(std::string_view word) {
  Number value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<Number>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// An optional number at `index`: its default when the line ends before, nothing when it is no number.
template <typename Number>
std::optional<Number> ParseOr(Words words, std::size_t index, Number otherwise) {
  return index < words.size() ? Parse<Number>(words[index]) : otherwise;
}

const std::map<std::string_view, Shape, std::less<>> kShapes = {
    {"sine", Shape::kSine},     {"square", Shape::kSquare},     {"triangle", Shape::kTriangle},
    {"rampup", Shape::kRampUp}, {"rampdown", Shape::kRampDown}, {"noise", Shape::kNoise},
    {"mix", Shape::kMix}};

const std::map<std::string_view, StreamPace, std::less<>> kPaces = {
    {"instant", StreamPace::kInstant}, {"realtime", StreamPace::kRealTime}, {"bursts", StreamPace::kBursts}};

// "after BYTES"
std::optional<std::uint64_t> After(Words words) {
  if (words.size() != 2 || words[0] != "after") return std::nullopt;
  return Parse<std::uint64_t>(words[1]);
}

bool Input(Board& board, Words words) {
  const auto channel = words.empty() ? std::nullopt : Parse<int>(words[0]);
  if (!channel || (*channel != 1 && *channel != 2)) return false;
  if (words.size() == 2 && words[1] == "off") {
    board.ClearInput(*channel);
    return true;
  }
  const auto shape = words.size() >= 4 ? kShapes.find(words[1]) : kShapes.end();
  if (shape == kShapes.end() || words.size() > 6) return false;
  const auto hertz = Parse<double>(words[2]);
  const auto volts = Parse<double>(words[3]);
  const auto offset = ParseOr(words, 4, 0.0);
  const auto noise = ParseOr(words, 5, 0.0);
  if (!hertz || !volts || !offset || !noise) return false;
  board.SetInput(*channel, {.shape = shape->second,
                            .frequency_hz = *hertz,
                            .amplitude_volts = *volts,
                            .offset_volts = *offset,
                            .noise_volts = *noise});
  return true;
}

bool SetResponse(Board& board, Words words) {
  if (words.size() == 1 && words[0] == "none") {
    board.SetResponse({});
    return true;
  }
  const auto first = words.size() >= 2 ? Parse<double>(words[1]) : std::nullopt;
  if (!first || *first <= 0) return false;
  if (words.size() == 3 && words[0] == "bandpass") {
    const auto q = Parse<double>(words[2]);
    if (!q || *q <= 0) return false;
    board.SetResponse({.filter = Filter::kBandPass, .corner_hz = *first, .q = *q});
    return true;
  }
  if (words.size() != 2) return false;
  if (words[0] == "attenuator") {
    board.SetResponse({.filter = Filter::kAttenuator, .gain = *first});
  } else if (words[0] == "lowpass" || words[0] == "highpass") {
    board.SetResponse({.filter = words[0] == "lowpass" ? Filter::kLowPass : Filter::kHighPass, .corner_hz = *first});
  } else {
    return false;
  }
  return true;
}

bool SetPattern(Board& board, Words words) {
  LogicPattern pattern = board.logic_pattern();
  if (words.size() == 1 && (words[0] == "counter" || words[0] == "squares")) {
    pattern.counter = words[0] == "counter";
    if (!pattern.counter) pattern.squares = LogicPattern::DefaultSquares();
  } else {
    if (words.size() < 2 || words.size() > 3) return false;
    const std::size_t channel = Parse<std::size_t>(words[0]).value_or(pattern.squares.size());
    const std::uint32_t period = Parse<std::uint32_t>(words[1]).value_or(0);
    const auto phase = ParseOr(words, 2, std::uint32_t{0});
    if (channel >= pattern.squares.size() || period == 0 || !phase) return false;
    pattern.counter = false;
    pattern.squares[channel] = {period, *phase};
  }
  board.SetLogicPattern(pattern);
  return true;
}

bool Obey(Board& board, std::string_view verb, Words words) {
  if (verb == "plug" && words.empty()) {
    board.Plug();
  } else if (verb == "unplug" && words.empty()) {
    board.Unplug();
  } else if (verb == "unplug" || verb == "stall") {
    const auto bytes = After(words);
    if (!bytes) return false;
    board.ChangeFaults(
        [&](Faults& faults) { (verb == "stall" ? faults.stall_stream_at : faults.unplug_stream_at) = bytes; });
  } else if ((verb == "hold" || verb == "release") && words.empty()) {
    board.SetHeld(verb == "hold");
  } else if (verb == "silent" || verb == "lose") {
    const auto count = ParseOr(words, 0, 1);
    if (!count || words.size() > 1) return false;
    board.ChangeFaults([&](Faults& faults) {
      (verb == "silent" ? faults.silent_identifications : faults.lost_sample_blocks) = *count;
    });
  } else if (verb == "late") {
    const auto milliseconds = words.empty() ? std::nullopt : Parse<double>(words[0]);
    const auto count = ParseOr(words, 1, 1);
    if (!milliseconds || *milliseconds < 0 || !count || words.size() > 2) return false;
    board.ChangeFaults([&](Faults& faults) {
      faults.late_sample_blocks = *count;
      faults.block_lateness_seconds = *milliseconds / 1000;
    });
  } else if (verb == "pace") {
    const auto pace = words.empty() ? kPaces.end() : kPaces.find(words[0]);
    const auto burst = ParseOr(words, 1, 0.0);
    if (pace == kPaces.end() || !burst || words.size() > 2 || (words.size() == 2 && *burst <= 0)) return false;
    board.SetStreamPace(pace->second, *burst);
  } else if (verb == "input") {
    return Input(board, words);
  } else if (verb == "response") {
    return SetResponse(board, words);
  } else if (verb == "logic") {
    return SetPattern(board, words);
  } else if (verb == "log" && words.size() == 1) {
    board.LogCommandsTo(std::string(words[0]));
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string ObeyControlLine(const std::vector<Board*>& boards, std::string_view line) {
  const std::vector<std::string_view> words = Split(line);
  const auto number = words.size() >= 2 ? Parse<std::size_t>(words[1]) : std::nullopt;
  if (!number || *number < 1 || *number > boards.size()) return "no such board";
  try {
    if (!Obey(*boards[*number - 1], words[0], Words(words).subspan(2))) return "no such order";
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

}  // namespace korvane::simulator
