#include "simulator/firmware/converter.h"

#include <algorithm>
#include <cmath>

namespace korvane::simulator {
namespace {

// A serial board has no amplifiers to switch, and names its line in every packet.
constexpr Converter kSerialConverters[] = {{.volts_per_code = 0.04, .volts_at_code_0 = -5.12},
                                           {.volts_per_code = 0.05, .volts_at_code_0 = -6.25}};

// Below this version one offset serves every gain.
constexpr int kOffsetPerGainVersion = 3;

double Attenuation(const OscilloscopeModel& scope, int channel, int gain_index, int range_index) {
  return static_cast<double>(scope.ranges[range_index]) / scope.gains[channel][gain_index];
}

// These boards measure their offsets at the converter, in hundredths, and not at the input.
bool OffsetsAreAtTheConverter(const OscilloscopeModel& scope) {
  return scope.generation == 4 && scope.layout == Layout::kFifo;
}

}  // namespace

int OffsetEntryMv(const BoardModel& model, int channel, int gain_index, int range_index) {
  if (model.version < kOffsetPerGainVersion) gain_index = 0;
  // A few codes, and different for every entry: a host that takes the wrong one shows a wrong voltage.
  const int at_converter_mv = (channel == 0 ? 1 : -1) * (20 + 13 * ((gain_index + 2 * range_index) % 4));
  const OscilloscopeModel& scope = *model.oscilloscope;
  if (OffsetsAreAtTheConverter(scope)) return 100 * at_converter_mv;
  return static_cast<int>(std::lround(at_converter_mv * Attenuation(scope, channel, gain_index, range_index)));
}

Converter ConverterOf(const BoardModel& model, int channel, const ChannelState& state) {
  const OscilloscopeModel& scope = *model.oscilloscope;
  if (scope.layout == Layout::kSerialPacket) return kSerialConverters[channel];

  const bool wide = scope.bits == 12;
  const double peak = Attenuation(scope, channel, state.gain_index, state.range_index) * kConverterPeakMv / 1000;
  double offset = OffsetEntryMv(model, channel, state.gain_index, state.range_index) / 1000.0;
  if (OffsetsAreAtTheConverter(scope)) offset *= Attenuation(scope, channel, state.gain_index, state.range_index) / 100;
  const bool has_margins = model.version >= kRangeTableVersion && scope.generation == 5;
  return {.volts_per_code = 2 * peak / (wide ? 4096 : 255),
          .volts_at_code_0 = offset - peak,
          .lowest_code = has_margins ? std::ranges::max(kCodeMargins[channel]) : 0,
          .highest_code = wide ? 4095 : 255};
}

int RecorderOffsetEntry(const BoardModel& model, int channel, int gain_index, int range_index) {
  if (model.version < kOffsetPerGainVersion) gain_index = 0;
  // 8 to 17 mV at the converter: one or two codes, which a host that reads the wrong entry shows.
  return (channel == 0 ? -1 : 1) * (800 + 300 * ((2 * gain_index + range_index) % 4));
}

Converter RecorderConverterOf(const BoardModel& model, int channel, const ChannelState& state) {
  constexpr double kVoltsPerEntry = 1e-5;
  constexpr int kCodes = 255;
  const OscilloscopeModel& scope = *model.oscilloscope;
  const bool own = model.recorder->own_tables || model.product == Product::kOlderUsb;
  const int entry = own ? RecorderOffsetEntry(model, channel, state.gain_index, state.range_index)
                        : OffsetEntryMv(model, channel, state.gain_index, state.range_index);
  const double attenuation = Attenuation(scope, channel, state.gain_index, state.range_index);
  const double low = -kConverterPeakMv / 1000.0;
  return {.volts_per_code = attenuation * 2 * kConverterPeakMv / 1000.0 / kCodes,
          .volts_at_code_0 = attenuation * (low + entry * kVoltsPerEntry),
          .lowest_code = 0,
          .highest_code = kCodes};
}

}  // namespace korvane::simulator
