#include "simulator/board_model.h"

#include <fmt/format.h>

#include <stdexcept>

namespace korvane::simulator {
namespace {

constexpr std::uint32_t kKilo = 1'000;
constexpr std::uint32_t kMega = 1'000'000;
constexpr std::uint32_t kEdgeStyles = 0x007;
constexpr std::uint32_t kEdgeAndPulseStyles = 0x1FF;

// The two amplifiers differ a little, as calibrated ones do, so that a host that mixes them up is found out.
OscilloscopeModel WithOneRange(int generation, Layout layout, std::vector<std::uint32_t> rates_hz) {
  return {.generation = generation,
          .layout = layout,
          .rates_hz = std::move(rates_hz),
          .ranges = {1000},
          .gains = {{{100, 200, 500, 1000, 2000}, {97, 206, 485, 1030, 1940}}}};
}

OscilloscopeModel WithThreeRanges(OscilloscopeModel scope) {
  scope.ranges = {100, 500, 2000};
  return scope;
}

OscilloscopeModel Pard() {
  return {.generation = 4,
          .layout = Layout::kSerialPacket,
          .rates_hz = {kKilo, 10 * kKilo, 50 * kKilo, 100 * kKilo},
          .buffer_kib = 8,
          .ranges = {},
          .gains = {}};
}

OscilloscopeModel Fifo(int generation, std::uint16_t buffer_kib) {
  auto scope = WithOneRange(generation, Layout::kFifo, {kMega, 4 * kMega, 16 * kMega, 48 * kMega});
  scope.buffer_kib = buffer_kib;
  return scope;
}

// Below version 4 the information block has one gain table for both channels.
OscilloscopeModel WithEqualGains(OscilloscopeModel scope) {
  scope.gains[1] = scope.gains[0];
  return scope;
}

OscilloscopeModel Triggered(int generation, Layout layout) {
  auto scope = WithOneRange(generation, layout,
                            {kKilo, 10 * kKilo, 100 * kKilo, kMega, 10 * kMega, 25 * kMega, 50 * kMega, 100 * kMega});
  scope.trigger_styles = kEdgeStyles;
  return scope;
}

OscilloscopeModel Counting(Layout layout) {
  auto scope = Triggered(5, layout);
  scope.frequency_counter = true;
  return scope;
}

OscilloscopeModel Ombe220() {
  auto scope = WithThreeRanges(Counting(Layout::kQuartersRing));
  scope.rates_hz.push_back(200 * kMega);
  return scope;
}

OscilloscopeModel Ombe2062() {
  auto scope = WithThreeRanges(Counting(Layout::kWordRing));
  scope.rates_hz = {kKilo, 10 * kKilo, 100 * kKilo, kMega, 10 * kMega, 20 * kMega, 40 * kMega, 80 * kMega};
  scope.bits = 12;
  scope.trigger_styles = kEdgeAndPulseStyles;
  // Its trigger has a sensitivity, which hosts keep at 0.4 division of their first screen of 20 V a division: 8 V.
  scope.default_sine_peak_volts = 10;
  return scope;
}

// Hosts want a chunk of the stream well within their 2 s, so the chunk factor stays a fraction of a second at the
// lowest rate.
RecorderModel Ombe205Recorder(bool own_tables) {
  return {.rates_hz = {kMega, 2 * kMega, 4 * kMega, 8 * kMega, 16 * kMega, 24 * kMega},
          .chunk_factor = 131'072,
          .own_tables = own_tables,
          .default_low_mv = own_tables ? -10'000 : -5000,
          .default_high_mv = own_tables ? 10'000 : 5000};
}

RecorderModel KelvRecorder() {
  return {.rates_hz = {100 * kKilo, 500 * kKilo, kMega, 5 * kMega}, .chunk_factor = 16'384};
}

constexpr std::uint32_t kLogicChunkFactor = 65'536;

LogicModel Ombe205Logic() {
  return {.width = 8, .rates_hz = {kMega, 10 * kMega, 12'500 * kKilo, 100 * kMega}, .chunk_factor = kLogicChunkFactor};
}

LogicModel KelvLogic() {
  return {.width = 16, .rates_hz = {kMega, 10 * kMega, 12'500 * kKilo, 50 * kMega}, .chunk_factor = kLogicChunkFactor};
}

std::vector<BoardModel> MakeModels() {
  using enum Product;
  using enum StreamDialect;
  constexpr GeneratorModel kPlain;
  constexpr GeneratorModel kTerse{.replies_name_the_command = false};
  constexpr GeneratorModel kAdjustable{.output_stage = true};
  constexpr auto kNone = std::nullopt;
  const auto ombe205 = WithThreeRanges(Fifo(5, 256));
  // At its lowest rates a host keeps a thousandth of a capture of the whole buffer: a sweep there needs a large one.
  const auto ombe205x = WithThreeRanges(Fifo(5, 512));
  const auto ombe210 = WithThreeRanges(Counting(Layout::kHalvesRing));
  const RecorderModel serial_recorder{.rates_hz = {100, 1000}, .chunk_factor = 1024};
  return {
      // name, product, version, oscilloscope, generator, recorder, logic, dialect of recorder and logic
      {"Pard", kSerial, 1, Pard(), kPlain, kNone, kNone},
      {"Pard-R", kSerialRecorder, 1, kNone, kNone, serial_recorder, kNone},
      {"Kelv2", kOlderUsb, 2, WithEqualGains(Fifo(4, 64)), kNone, KelvRecorder(), kNone},
      {"Kelv3", kOlderUsb, 3, WithEqualGains(Fifo(4, 256)), kNone, KelvRecorder(), kNone},
      {"Kelv-LA3", kOlderUsb, 9, Fifo(4, 256), kNone, KelvRecorder(), KelvLogic()},
      {"Vask1", kOlderUsb, 4, Triggered(4, Layout::kInOrder), kNone, kNone, kNone},
      {"Vask2", kNewerUsb, 5, Triggered(5, Layout::kInOrder), kNone, kNone, kNone},
      {"Vask3", kNewerUsb, 6, Triggered(5, Layout::kPairRing), kNone, kNone, kNone},
      {"Tamr110", kNewerUsb, 5, Counting(Layout::kTailRing), kTerse, kNone, kNone},
      {"Tamr620", kNewerUsb, 7, Counting(Layout::kTailRing), kPlain, kNone, kNone},
      {"Ombe205", kNewerUsb, 7, ombe205, kNone, Ombe205Recorder(false), kNone, kOmbe205},
      {"Ombe205B", kNewerUsb, 8, ombe205, kPlain, Ombe205Recorder(false), Ombe205Logic(), kOmbe205},
      {"Ombe205X", kNewerUsb, 10, ombe205x, kAdjustable, Ombe205Recorder(true), Ombe205Logic(), kOmbe205},
      {"Ombe210", kNewerUsb, 7, ombe210, kNone, kNone, kNone},
      {"Ombe210B", kNewerUsb, 9, ombe210, kPlain, kNone, kNone},
      {"Ombe220", kNewerUsb, 8, Ombe220(), kNone, kNone, kNone},
      {"Ombe220B", kNewerUsb, 9, Ombe220(), kPlain, kNone, kNone},
      {"Ombe2062", kNewerUsb, 10, Ombe2062(), kNone, kNone, kNone},
      {"Ombe2062B", kNewerUsb, 10, Ombe2062(), kPlain, kNone, kNone},
  };
}

}  // namespace

std::span<const BoardModel> Models() {
  static const std::vector<BoardModel> models = MakeModels();
  return models;
}

std::string ModelNames() {
  std::vector<std::string_view> names;
  for (const BoardModel& model : Models()) names.push_back(model.name);
  return fmt::format("{}", fmt::join(names, ", "));
}

const BoardModel& ModelNamed(std::string_view name) {
  for (const BoardModel& model : Models()) {
    if (model.name == name) return model;
  }
  throw std::invalid_argument(fmt::format("There is no model \"{}\". The models are {}.", name, ModelNames()));
}

}  // namespace korvane::simulator
