#include "device/board/protocol/info_block.h"

#include <algorithm>
#include <bit>

#include "device/board/protocol/byte_reader.h"

namespace korvane {
namespace {

constexpr std::size_t kNameBytes = 16;

// The versions with which the sections changed.
constexpr int kOffsetPerGainVersion = 3;
constexpr int kGainPerChannelVersion = 4;
constexpr int kScopeTrailerVersion = 6;
constexpr int kSeveralRangesVersion = 7;
constexpr int kSharedThirdRangeVersion = 8;

/// How many bytes must be left where a section begins; 0 for a section that the class cannot read.
constexpr std::size_t MinimumBytes(ProtocolClass protocol, BoardPart part) {
  const bool serial = protocol == ProtocolClass::kUsbDev;
  const bool usb20 = protocol == ProtocolClass::kUsbDev20;
  switch (part) {
    case BoardPart::kGenerator: return usb20 ? 0 : 39;
    case BoardPart::kScope: return serial ? 44 : 69;
    case BoardPart::kRecorder: return serial ? 2 : usb20 ? 66 : 32;
    case BoardPart::kLogic: return serial ? 0 : 7;
  }
  return 0;
}

class InfoBlockParser {
 public:
  InfoBlockParser(ProtocolClass protocol, std::span<const std::uint8_t> bytes) : protocol_(protocol), in_(bytes) {}

  std::optional<InfoBlock> Parse() {
    ReadHeader();
    ReadSections();
    if (in_.failed()) return std::nullopt;
    return std::move(block_);
  }

 private:
  bool IsSerial() const { return protocol_ == ProtocolClass::kUsbDev; }
  int Version() const { return block_.header.version; }
  bool HasNewForms() const { return protocol_ == ProtocolClass::kUsbDevVer5 && Version() >= verdes::kBaseClockVersion; }

  std::int32_t Signed() { return static_cast<std::int32_t>(in_.Long()); }
  double Volts() { return Signed() / 1000.0; }
  bool Flag() { return in_.Byte() == 1; }

  std::vector<std::uint8_t> Bytes(std::size_t count) {
    const auto bytes = in_.Take(count);
    return {bytes.begin(), bytes.end()};
  }

  /// In the newer recorder section a zero byte stands for "as in the oscilloscope's section".
  bool TakeSameAsScope() {
    if (protocol_ != ProtocolClass::kUsbDevVer5 || in_.rest().empty() || in_.rest().front() != 0) return false;
    in_.Skip(1);
    return true;
  }

  void ReadHeader() {
    verdes& header = block_.header;
    header.version = in_.Byte();
    std::ranges::copy(in_.Take(header.id.size()), header.id.begin());
    const auto name = in_.Take(kNameBytes);
    header.model_name.assign(name.begin(), std::ranges::find(name, 0));
    header.revision = in_.Byte();
    in_.Skip(1);
    if (HasNewForms()) {
      base_clocks_.resize(in_.Byte());
      for (std::uint32_t& clock : base_clocks_) clock = in_.Long();
    }
    in_.Skip(1);
    header.capabilities = in_.Byte();
  }

  void ReadSections() {
    unsigned unread = 0;
    for (const BoardPart part : {BoardPart::kGenerator, BoardPart::kScope, BoardPart::kRecorder, BoardPart::kLogic}) {
      if (MinimumBytes(protocol_, part) > 0) unread |= block_.header.capabilities & MaskOf(part);
    }
    while (unread != 0) {
      const std::size_t left = in_.rest().size();
      const unsigned tag = in_.Byte();
      // Sections carry no length, so nothing can be found behind one that is not understood.
      if (!std::has_single_bit(tag) || (tag & unread) == 0) return;
      const auto part = static_cast<BoardPart>(tag);
      if (left < MinimumBytes(protocol_, part)) return in_.Fail();
      ReadSection(part);
      unread &= ~tag;
    }
  }

  void ReadSection(BoardPart part) {
    switch (part) {
      case BoardPart::kGenerator: block_.generator = ReadGenerator(); break;
      case BoardPart::kScope: block_.scope = IsSerial() ? ReadSerialScope() : ReadUsbScope(); break;
      case BoardPart::kRecorder:
        block_.recorder = ReadRecorder();
        if (IsSerial()) block_.header.capabilities &= ~MaskOf(part);
        break;
      case BoardPart::kLogic:
        block_.logic = logicdes{.sample_bits = in_.Byte(), .rates = ReadRates(), .chunk_factor = in_.Long()};
        break;
    }
  }

  hanshufashengqides ReadGenerator() {
    hanshufashengqides section;
    section.codes = Bytes(in_.Byte());
    const std::size_t count = in_.Byte();
    while (section.waves.size() < count && !in_.failed()) {
      hsfwavedes wave = IsSerial() ? ReadSerialWave() : ReadUsbWave();
      if (!HasNewForms()) {
        section.waves.push_back(wave);
        continue;
      }
      const std::uint8_t kinds = wave.code;
      for (int index = 0; index < kWaveKindCount; ++index) {
        wave.code = WaveCode(index);
        if (kinds & wave.code) section.waves.push_back(wave);
      }
    }
    if (section.waves.size() > count) in_.Fail();
    if (!IsSerial() && Version() >= kSharedThirdRangeVersion) ReadSharedThirdRange(section.waves);
    return section;
  }

  hsfwavedes ReadSerialWave() {
    hsfwavedes wave;
    wave.code = in_.Byte();
    wave.first = {in_.Long(), in_.Long(), in_.Word()};
    wave.min_frequency_hz = in_.Long();
    wave.max_frequency_hz = in_.Long();
    wave.frequency_step_hz = in_.Word();
    wave.second = {in_.Long(), in_.Long(), in_.Word()};
    in_.Skip(4);
    return wave;
  }

  hsfwavedes ReadUsbWave() {
    hsfwavedes wave;
    wave.code = in_.Byte();
    wave.first = ReadOptionalRange(4);
    const ParameterRange frequency = ReadOptionalRange(4);
    const double units_per_hz = HasNewForms() ? 10 : 1;
    wave.min_frequency_hz = frequency.minimum / units_per_hz;
    wave.max_frequency_hz = frequency.maximum / units_per_hz;
    wave.frequency_step_hz = frequency.steps / units_per_hz;
    wave.second = ReadOptionalRange(4);
    if (Version() < kSharedThirdRangeVersion) wave.third = ReadOptionalRange(Version() < kSeveralRangesVersion ? 4 : 2);
    wave.extra = in_.Long();
    return wave;
  }

  ParameterRange ReadOptionalRange(std::size_t limit_bytes) {
    const std::uint16_t steps = in_.Word();
    if (steps == 0) return {};
    return {in_.Number(limit_bytes), in_.Number(limit_bytes), steps};
  }

  void ReadSharedThirdRange(std::vector<hsfwavedes>& waves) {
    const std::uint8_t mask = in_.Byte();
    if (mask == 0) return;
    const std::uint16_t steps = in_.Word();
    const ParameterRange third{in_.Word(), in_.Word(), steps};
    for (hsfwavedes& wave : waves) {
      if ((wave.code & ~mask) == 0) wave.third = third;
    }
  }

  std::vector<std::uint32_t> ReadRates() {
    std::vector<std::uint32_t> rates(in_.Byte());
    for (std::uint32_t& rate : rates) {
      rate = HasNewForms() ? ReadDividedClock() : in_.Long();
      if (rate == 0) in_.Fail();
    }
    return rates;
  }

  std::uint32_t ReadDividedClock() {
    const std::size_t clock = in_.Byte();
    const std::uint32_t divider = in_.Byte();
    return clock < base_clocks_.size() && divider != 0 ? base_clocks_[clock] / divider : 0;
  }

  /// What every form of the oscilloscope's and the recorder's section begins with.
  void ReadChannelsAndRates(AnalogInputs& inputs) {
    inputs.channel_count = in_.Byte();
    in_.Skip(static_cast<std::size_t>(inputs.channel_count));
    inputs.rates = ReadRates();
    inputs.sample_bits = in_.Byte();
    in_.Skip(1);
  }

  void ReadConverterSpan(AnalogInputs& inputs) {
    inputs.adc_low_volts = Volts();
    inputs.adc_high_volts = Volts();
  }

  void ReadDefaultSpan(AnalogInputs& inputs) {
    inputs.default_low_mv = Signed();
    inputs.default_high_mv = Signed();
  }

  void ReadRanges(AnalogInputs& inputs, bool counted) {
    inputs.ranges.resize(counted ? in_.Byte() : 1);
    for (std::uint16_t& range : inputs.ranges) range = in_.Word();
  }

  void ReadCalibration(AnalogInputs& inputs) {
    if (protocol_ == ProtocolClass::kUsbDev20 && Version() < kGainPerChannelVersion) return ReadSharedGains(inputs);
    for (int count = in_.Byte(); count > 0 && !in_.failed(); --count) {
      for (std::vector<GainStep>& steps : inputs.gain_steps) {
        GainStep& step = steps.emplace_back(GainStep{in_.Word(), std::vector<double>(inputs.ranges.size())});
        for (double& offset : step.offset_volts) offset = Volts();
      }
    }
  }

  /// The oldest boards have one range, and the same gains on both channels.
  void ReadSharedGains(AnalogInputs& inputs) {
    const bool offset_per_gain = Version() >= kOffsetPerGainVersion;
    std::array<double, 2> offsets{};
    if (!offset_per_gain) offsets = {Volts(), Volts()};
    for (int count = in_.Byte(); count > 0; --count) {
      const std::uint16_t gain = in_.Word();
      if (offset_per_gain) offsets = {Volts(), Volts()};
      for (std::size_t i = 0; i < offsets.size(); ++i) inputs.gain_steps[i].push_back({gain, {offsets[i]}});
    }
  }

  void ReadTriggerOffer(oscillographdes& scope) {
    in_.Skip(1);
    scope.trigger_style_mask = in_.Number(HasNewForms() ? 4 : 1);
    scope.trigger_source_mask = in_.Byte();
    scope.has_front_percent = Flag();
    scope.has_level = Flag();
    if (!HasNewForms()) return;
    scope.has_sensitivity = Flag();
    scope.has_force = Flag();
    scope.has_option = Flag();
  }

  oscillographdes ReadUsbScope() {
    const bool several_ranges = Version() >= kSeveralRangesVersion;
    oscillographdes scope;
    ReadChannelsAndRates(scope);
    ReadConverterSpan(scope);
    ReadRanges(scope, several_ranges);
    in_.Skip(2);
    ReadCalibration(scope);
    if (several_ranges)
      scope.code_margins = Bytes(std::size_t{in_.Byte()} * static_cast<std::size_t>(scope.channel_count));
    scope.buffer_kib = in_.Word();
    in_.Skip(2);
    ReadDefaultSpan(scope);
    ReadTriggerOffer(scope);
    if (Version() >= kScopeTrailerVersion) in_.Skip(2);
    if (several_ranges) scope.has_coupling = in_.Byte() != 0;
    return scope;
  }

  /// Serial boards send their calibration with every capture instead.
  oscillographdes ReadSerialScope() {
    constexpr int kMillivoltsPerUnit = 100;
    oscillographdes scope;
    ReadChannelsAndRates(scope);
    scope.buffer_kib = in_.Word();
    in_.Skip(2);
    scope.default_low_mv = static_cast<std::int16_t>(in_.Word()) * kMillivoltsPerUnit;
    scope.default_high_mv = static_cast<std::int16_t>(in_.Word()) * kMillivoltsPerUnit;
    ReadTriggerOffer(scope);
    in_.Skip(4);
    return scope;
  }

  recorddes ReadRecorder() {
    const oscillographdes scope = block_.scope.value_or(oscillographdes{});
    recorddes recorder;
    // What the section leaves out stays the oscilloscope's.
    if (protocol_ == ProtocolClass::kUsbDevVer5) static_cast<AnalogInputs&>(recorder) = scope;
    ReadChannelsAndRates(recorder);
    if (!IsSerial()) {
      if (!TakeSameAsScope()) ReadConverterSpan(recorder);
      const bool counted = protocol_ == ProtocolClass::kUsbDevVer5 || Version() >= kSeveralRangesVersion;
      if (!TakeSameAsScope()) ReadRanges(recorder, counted);
      in_.Skip(2);
      if (!TakeSameAsScope()) {
        recorder.gain_steps = {};
        ReadCalibration(recorder);
      }
      FitOffsetsToRanges(recorder);
    }
    in_.Skip(2);
    if (!TakeSameAsScope()) ReadDefaultSpan(recorder);
    recorder.chunk_factor = in_.Long();
    return recorder;
  }

  /// A borrowed calibration may know fewer ranges than the recorder has: those get no offset.
  static void FitOffsetsToRanges(AnalogInputs& inputs) {
    for (std::vector<GainStep>& steps : inputs.gain_steps) {
      for (GainStep& step : steps) step.offset_volts.resize(inputs.ranges.size());
    }
  }

  const ProtocolClass protocol_;
  BoardByteReader in_;
  std::vector<std::uint32_t> base_clocks_;
  InfoBlock block_;
};

}  // namespace

std::optional<InfoBlock> ParseInfoBlock(ProtocolClass protocol, std::span<const std::uint8_t> bytes) {
  return InfoBlockParser(protocol, bytes).Parse();
}

}  // namespace korvane
