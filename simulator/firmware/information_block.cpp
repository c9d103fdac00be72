#include "simulator/firmware/information_block.h"

#include <algorithm>
#include <stdexcept>

#include "simulator/firmware/converter.h"
#include "simulator/firmware/wire.h"

namespace korvane::simulator {
namespace {

constexpr std::size_t kTextBytes = 16;
constexpr std::uint8_t kRevision = 2;
constexpr std::uint32_t kBaseClocksHz[] = {100'000, 200'000'000, 240'000'000};
constexpr std::uint32_t kLargestDivider = 255;

// Hosts want this much to remain where the longest of the sections begins.
constexpr std::size_t kLeastSectionBytes = 69;
constexpr std::size_t kTailBytes = 8;

constexpr int kWaveCount = 7;
constexpr std::uint8_t kAllWaves = 0x7F;
constexpr std::uint8_t kSineWave = 1;
constexpr std::uint8_t kSquareWave = 2;
constexpr std::uint32_t kHighestSineHz = 10'000'000;
constexpr std::uint32_t kHighestOtherHz = 1'000'000;

constexpr int kDefaultSpanMv = 5000;
constexpr std::uint8_t kBothTriggerSources = 6;
constexpr int kRecorderBits = 8;

using OffsetEntry = int (*)(const BoardModel&, int channel, int gain_index, int range_index);

class BlockWriter {
 public:
  explicit BlockWriter(const BoardModel& model) : model_(model), version_(model.version) {}

  Bytes Write() {
    Header();
    std::size_t last_section = 0;
    const auto section = [&](bool present, BoardByte tag, void (BlockWriter::*body)()) {
      if (!present) return;
      last_section = out_.bytes().size();
      out_.U8(tag);
      (this->*body)();
    };
    const bool serial = model_.IsSerial();
    section(model_.generator.has_value(), kGenerator, serial ? &BlockWriter::SerialWaves : &BlockWriter::Waves);
    section(model_.oscilloscope.has_value(), kOscilloscope, &BlockWriter::Oscilloscope);
    section(model_.recorder.has_value(), kRecorder, serial ? &BlockWriter::SerialRecorder : &BlockWriter::Recorder);
    section(model_.logic.has_value(), kLogic, &BlockWriter::Logic);
    if (Newest()) out_.Zeros(kTailBytes);
    return out_.Zeros(kLeastSectionBytes - std::min(kLeastSectionBytes, out_.bytes().size() - last_section)).bytes();
  }

 private:
  bool Older() const { return model_.product == Product::kOlderUsb; }
  bool Newest() const { return model_.product == Product::kNewerUsb && version_ >= kBigEndianVersion; }
  const OscilloscopeModel& Scope() const { return *model_.oscilloscope; }

  void Text(std::string_view text) {
    for (std::size_t i = 0; i < kTextBytes; ++i) out_.U8(i < text.size() ? text[i] : 0);
  }

  void Header() {
    out_.U8(version_);
    Text("simulated");
    Text(model_.name);
    out_.U8(kRevision).Zeros(1);
    if (Newest()) {
      out_.U8(std::ssize(kBaseClocksHz));
      for (const std::uint32_t clock : kBaseClocksHz) out_.U32(clock);
    }
    out_.Zeros(1).U8((model_.generator ? kGenerator : 0) | (model_.oscilloscope ? kOscilloscope : 0) |
                     (model_.recorder ? kRecorder : 0) | (model_.logic ? kLogic : 0));
  }

  void Channels() { out_.U8(2).U8(1).U8(2); }

  void Rates(const std::vector<std::uint32_t>& rates_hz) {
    out_.U8(std::ssize(rates_hz));
    for (const std::uint32_t rate : rates_hz) {
      if (!Newest()) {
        out_.U32(rate);
        continue;
      }
      const auto* clock = std::ranges::find_if(
          kBaseClocksHz, [rate](std::uint32_t hz) { return hz % rate == 0 && hz / rate <= kLargestDivider; });
      if (clock == std::end(kBaseClocksHz)) throw std::invalid_argument("No base clock divides to a model's rate.");
      out_.U8(clock - kBaseClocksHz).U8(*clock / rate);
    }
  }

  void SerialWaves() {
    out_.U8(1).U8(1).U8(2);
    for (const std::uint8_t wave : {kSineWave, kSquareWave}) {
      out_.U8(wave).Zeros(10).U32(1).U32(20'000).U16(1).Zeros(14);
    }
  }

  // The one code in the list makes the first entry's frequency step the one that counts.
  void Waves() {
    const std::vector<std::uint8_t>& listed = model_.generator->wave_codes;
    out_.U8(1).U8(1).U8(listed.empty() ? kWaveCount : std::ssize(listed));
    if (!listed.empty()) {
      for (const std::uint8_t wave : listed) WaveEntry(wave);
    } else if (Newest()) {
      for (const int waves : {int{kSineWave}, int{kSquareWave}, kAllWaves - kSineWave - kSquareWave}) WaveEntry(waves);
    } else {
      for (int index = 0; index < kWaveCount; ++index) WaveEntry(1 << index);
    }
    if (version_ < 8) return;
    if (model_.generator->output_stage) {
      out_.U8(kAllWaves).U16(1).U16(0).U16(4095);
    } else {
      out_.U8(0);
    }
  }

  void WaveEntry(int waves) {
    const std::int64_t units_per_hertz = Newest() ? 10 : 1;
    out_.U8(waves).U16(1).U32(1000).U32(1000);  // A first range that cannot be changed.
    out_.U16(1).U32(units_per_hertz).U32(units_per_hertz * (waves == kSineWave ? kHighestSineHz : kHighestOtherHz));
    out_.U16(0);                     // No second range,
    if (version_ <= 7) out_.U16(0);  // nor a third.
    out_.U32(waves == kSquareWave);  // Whether the duty cycle can be set.
  }

  void Oscilloscope() {
    const OscilloscopeModel& scope = Scope();
    Channels();
    Rates(scope.rates_hz);
    out_.U8(scope.bits).Zeros(1);
    if (model_.IsSerial()) {
      out_.U16(scope.buffer_kib).Zeros(2).U16(-kDefaultSpanMv / 100).U16(kDefaultSpanMv / 100).Zeros(1);
      TriggerAbilities();
      out_.Zeros(4);
      return;
    }
    Calibration(OffsetEntryMv);
    if (version_ >= kRangeTableVersion) {
      out_.U8(2);
      for (const auto& margins : kCodeMargins) out_.U8(margins[0]).U8(margins[1]);
    }
    out_.U16(scope.buffer_kib).Zeros(2).U32(-kDefaultSpanMv).U32(kDefaultSpanMv).Zeros(1);
    TriggerAbilities();
    if (version_ > 5) out_.Zeros(2);
    if (version_ >= kRangeTableVersion) out_.U8(scope.generation == 5);  // Whether the coupling can be set.
  }

  void TriggerAbilities() {
    const std::uint32_t styles = Scope().trigger_styles;
    const bool triggers = styles != 0;
    const Layout layout = Scope().layout;
    const bool front_percent =
        layout == Layout::kHalvesRing || layout == Layout::kQuartersRing || layout == Layout::kWordRing;
    (Newest() ? out_.U32(styles) : out_.U8(styles)).U8(triggers ? kBothTriggerSources : 0);
    out_.U8(front_percent).U8(triggers);
    if (Newest()) out_.U8(triggers).U8(triggers).U8(triggers);  // Sensitivity, force and option.
  }

  void Calibration(OffsetEntry offset_entry) {
    const OscilloscopeModel& scope = Scope();
    const int ranges = version_ >= kRangeTableVersion ? static_cast<int>(scope.ranges.size()) : 1;
    const int gains = static_cast<int>(scope.gains[0].size());
    out_.U32(-kConverterPeakMv).U32(kConverterPeakMv);
    if (version_ >= kRangeTableVersion) out_.U8(ranges);
    for (int range = 0; range < ranges; ++range) out_.U16(scope.ranges[range]);
    out_.Zeros(2);

    if (Older() && version_ < 3) {
      out_.U32(offset_entry(model_, 0, 0, 0)).U32(offset_entry(model_, 1, 0, 0)).U8(gains);
      for (const std::uint16_t gain : scope.gains[0]) out_.U16(gain);
      return;
    }
    out_.U8(gains);
    for (int gain = 0; gain < gains; ++gain) {
      for (const int channel : {0, 1}) {
        if (channel == 0 || !Older() || version_ > 3) out_.U16(scope.gains[channel][gain]);
        for (int range = 0; range < ranges; ++range) out_.U32(offset_entry(model_, channel, gain, range));
      }
    }
  }

  void SerialRecorder() {
    Channels();
    Rates(model_.recorder->rates_hz);
    out_.U8(kRecorderBits).Zeros(3).U32(-kDefaultSpanMv).U32(kDefaultSpanMv).U32(model_.recorder->chunk_factor);
  }

  void Recorder() {
    const RecorderModel& recorder = *model_.recorder;
    Channels();
    Rates(recorder.rates_hz);
    out_.U8(kRecorderBits).Zeros(1);
    if (Older() || recorder.own_tables) {
      Calibration(RecorderOffsetEntry);
      out_.Zeros(2).U32(recorder.default_low_mv).U32(recorder.default_high_mv);
    } else {
      // Span, ranges, calibration and default span are each a zero: as in the oscilloscope section.
      out_.U8(0).U8(0).Zeros(2).U8(0).Zeros(2).U8(0);
    }
    out_.U32(recorder.chunk_factor);
  }

  void Logic() {
    out_.U8(model_.logic->width);
    Rates(model_.logic->rates_hz);
    out_.U32(model_.logic->chunk_factor);
  }

  const BoardModel& model_;
  const int version_;
  Message out_;
};

}  // namespace

Bytes InformationBlock(const BoardModel& model) { return BlockWriter(model).Write(); }

}  // namespace korvane::simulator
