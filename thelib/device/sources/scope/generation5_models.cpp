#include "device/sources/scope/generation5_models.h"

#include <algorithm>

#include "device/sources/scope/shared_captures.h"

namespace korvane {
namespace {

/// From this rate on the converters need longer to settle.
constexpr std::uint32_t kFastRate = 10'000'000;

}  // namespace

BasicSbqUsbWaveOmbe::BasicSbqUsbWaveOmbe(ScopeSetup setup, const Memory& memory)
    : BasicSbqUsbWaveVer5(std::move(setup),
                          {.has_roll_mode = true, .skips_first_roll_block = true, .has_counter = true}),
      memory_(memory) {}

BasicSbqUsbWave::Capture BasicSbqUsbWaveOmbe::PlanCapture() const {
  const std::uint32_t usual = ByRate(
      sample_rate_,
      {{1'000'000, 131'072}, {100'000, memory_.pairs_at_100_khz}, {10'000, memory_.pairs_at_10_khz}, {1000, 1024}},
      BufferPairs());
  // The board captures into its memory, which holds no more than its buffer.
  const auto pairs = static_cast<std::uint32_t>(
      std::clamp<std::size_t>(frame_length_.value_or(usual), 1, std::max<std::size_t>(BufferPairs(), 1)));
  const std::uint32_t front_percent = std::min(trigger().front_percent, 100U);
  return {.bytes = pairs * PairBytes(),
          .value = pairs,
          .pre_trigger_pairs = static_cast<std::uint32_t>(std::uint64_t{pairs} * front_percent / 100),
          .front_percent = front_percent};
}

std::uint32_t BasicSbqUsbWaveOmbe::AcquireDelayMs(std::uint32_t rate) const { return rate < kFastRate ? 10 : 20; }

BasicSbqUsbWave::Samples BasicSbqUsbWaveOmbe::Unpack(BlockBytes block, const Capture& capture) {
  constexpr std::size_t kGarbledTailPairs = 2;
  // In a short block nobody can tell where the second channel begins.
  if (block.size() < capture.bytes) return {};
  const BlockBytes pairs = InterleaveBuffer(block.size());
  Interleave(block, pairs);
  if (roll_mode_) return {PrepareRollFrame(pairs, PairBytes()), memory_.format};
  return {PrepareFrame(pairs, PairBytes(), capture.front_percent, memory_.garbled_lead_pairs, kGarbledTailPairs),
          memory_.format};
}

std::uint32_t BasicSbqUsbWaveOmbe::RateForTimeSpan(double span_ns) const {
  constexpr double kSamplesPerSpanOfOldFirmware = 1000;
  if (!memory_.old_firmware_fits_1000 || info().header.version >= verdes::kBaseClockVersion) {
    return BasicSbqUsbWave::RateForTimeSpan(span_ns);
  }
  return RateForSamplesInSpan(GetRateTable(), kSamplesPerSpanOfOldFirmware, span_ns);
}

SbqUsbWaveOmbe210Ver7::SbqUsbWaveOmbe210Ver7(ScopeSetup setup)
    : BasicSbqUsbWaveOmbe(std::move(setup), {.pairs_at_100_khz = 32'768, .pairs_at_10_khz = 8192}) {}

void SbqUsbWaveOmbe210Ver7::Interleave(std::span<const std::uint8_t> block, BlockBytes pairs) const {
  InterleaveHalves(block, pairs, 1);
}

SbqUsbWaveOmbe220Ver7::SbqUsbWaveOmbe220Ver7(ScopeSetup setup)
    : BasicSbqUsbWaveOmbe(std::move(setup),
                          {.pairs_at_100_khz = 32'768, .pairs_at_10_khz = 6144, .garbled_lead_pairs = 6}) {}

void SbqUsbWaveOmbe220Ver7::Interleave(std::span<const std::uint8_t> block, BlockBytes pairs) const {
  InterleaveQuarters(block, pairs);
}

SbqUsbWaveOmbe2062Ver10::SbqUsbWaveOmbe2062Ver10(ScopeSetup setup)
    : BasicSbqUsbWaveOmbe(std::move(setup), {.format = SampleFormat::kUint16,
                                             .pairs_at_100_khz = 65'536,
                                             .pairs_at_10_khz = 6144,
                                             .old_firmware_fits_1000 = false}) {}

void SbqUsbWaveOmbe2062Ver10::Interleave(std::span<const std::uint8_t> block, BlockBytes pairs) const {
  roll_mode_ ? InterleavePieces(block, pairs) : InterleaveHalves(block, pairs, 2);
}

std::uint32_t SbqUsbWaveOmbe2062Ver10::RateForTimeSpan(double span_ns) const {
  // The lowest rate is kept for roll mode.
  const RateTable rates = GetRateTable();
  const std::uint32_t rate = BasicSbqUsbWaveOmbe::RateForTimeSpan(span_ns);
  return rate == rates.front() && rates.size() > 1 ? rates[1] : rate;
}

SbqUsbWaveOmbe205Ver7::SbqUsbWaveOmbe205Ver7(ScopeSetup setup)
    : BasicSbqUsbWaveVer5(
          std::move(setup),
          {.decimates = true, .drops_untriggered_in_normal = true, .drops_untriggered_in_single = true}) {}

void SbqUsbWaveOmbe205Ver7::SendStartCommands() {
  first_block_ = true;
  BasicSbqUsbWaveVer5::SendStartCommands();
}

BasicSbqUsbWave::Capture SbqUsbWaveOmbe205Ver7::PlanCapture() const {
  const std::uint32_t pairs = DecimatingCapturePairs(sample_rate_, BufferPairs());
  return {2 * std::size_t{pairs}, pairs};
}

std::uint32_t SbqUsbWaveOmbe205Ver7::AcquireDelayMs(std::uint32_t rate) const {
  return ByRate(rate, {{kFifoOnlyRate, 50}, {16'000'000, 20}}, 10);
}

BasicSbqUsbWave::Samples SbqUsbWaveOmbe205Ver7::Unpack(BlockBytes block, const Capture&) {
  if (!std::exchange(first_block_, false)) return {DecimateBlock(block, sample_rate_, BufferPairs())};
  // The first block only runs the board in.
  const RateTable rates = GetRateTable();
  SendSampleRate(rates[rates.size() > 1 ? rates.size() - 2 : 0]);
  return {};
}

SbqUsbWaveVask100Ver5::SbqUsbWaveVask100Ver5(ScopeSetup setup, const Traits& traits)
    : BasicSbqUsbWaveVer5(std::move(setup), traits) {}

BasicSbqUsbWave::Capture SbqUsbWaveVask100Ver5::PlanCapture() const {
  const std::uint32_t pairs = VaskCapturePairs(sample_rate_, BufferPairs());
  return {2 * std::size_t{pairs}, pairs};
}

std::uint32_t SbqUsbWaveVask100Ver5::AcquireDelayMs(std::uint32_t rate) const { return rate < kFastRate ? 10 : 50; }

BasicSbqUsbWave::Samples SbqUsbWaveVask100Ver5::Unpack(BlockBytes block, const Capture&) {
  if (!roll_mode_) return {TrimVaskBlock(block, BufferPairs())};
  SetTriggerResult(true, 0);
  return {CutToPairs(block, 2)};
}

SbqUsbWaveVask100Ver530::SbqUsbWaveVask100Ver530(ScopeSetup setup, bool has_counter)
    : SbqUsbWaveVask100Ver5(std::move(setup), {.has_roll_mode = true, .has_counter = has_counter}) {}

BasicSbqUsbWave::Samples SbqUsbWaveVask100Ver530::Unpack(BlockBytes block, const Capture& capture) {
  if (roll_mode_) return {PrepareRollFrame(block, 2)};
  if (block.size() < capture.bytes) return {};
  return {PrepareFrame(block, 2, capture.front_percent, kVaskLeadPairs, 0)};
}

BasicSbqUsbWave::Samples SbqUsbWaveTamr100Ver620::Unpack(BlockBytes block, const Capture& capture) {
  // While it rolls the board sends pairs as they come, except for what is in its memory at the end.
  constexpr std::size_t kRollMemoryBytes = 2048;
  if (block.size() < capture.bytes) return {};
  const BlockBytes halves = roll_mode_ ? block.last(std::min(block.size(), kRollMemoryBytes)) : block;
  const BlockBytes pairs = InterleaveBuffer(halves.size());
  InterleaveHalves(halves, pairs, 1);
  if (roll_mode_) std::ranges::copy(pairs, halves.begin());
  return SbqUsbWaveVask100Ver530::Unpack(roll_mode_ ? block : pairs, capture);
}

}  // namespace korvane
