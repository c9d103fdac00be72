#include "wave/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "wave/eight_codes.h"

namespace korvane {
namespace {

struct Int24 {
  std::uint8_t low;
  std::uint8_t middle;
  std::int8_t high;

  explicit operator double() const { return high * 0x10000 + middle * 0x100 + low; }
};
static_assert(sizeof(Int24) == 3);

/// One channel within the interleaved samples of a frame.
struct Lane {
  std::size_t index = 0;
  std::size_t start = 0;
  std::size_t count = 0;
};

// The stride is a constant so that the compiler can vectorise the loop.
template <typename Sample, std::size_t kStride, typename Store>
[[gnu::always_inline]] inline void ConvertSamples(const std::byte* bytes, std::size_t count, double scale, double shift,
                                                  Store& store) {
  for (std::size_t i = 0; i < count; ++i) {
    Sample sample;
    std::memcpy(&sample, bytes + i * kStride * sizeof(Sample), sizeof(Sample));
    store(i, scale * static_cast<double>(sample) + shift);
  }
}

#if defined(__x86_64__)
template <typename Sample, std::size_t kStride, typename Store>
[[gnu::target("avx2")]] void ConvertSamplesWide(const std::byte* bytes, std::size_t count, double scale, double shift,
                                                Store& store) {
  ConvertSamples<Sample, kStride>(bytes, count, scale, shift, store);
}
#endif

/// Writes each volt into an array of doubles.
struct VoltsStore {
  double* volts;
  [[gnu::always_inline]] void operator()(std::size_t i, double value) const { volts[i] = value; }
};

#if defined(__x86_64__)
/// ConvertSamples() of 8-bit codes into doubles, eight at a time, each code multiplied by `scale` and then `shift`
/// added, as there, so the volts are the same.
template <typename Sample, std::size_t kStride>
[[gnu::target("avx2")]] void ConvertBytesWide(const std::byte* bytes, std::size_t count, double scale, double shift,
                                              double* volts) {
  const __m256d scales = _mm256_set1_pd(scale);
  const __m256d shifts = _mm256_set1_pd(shift);
  std::size_t i = 0;
  for (; i + 8 < count; i += 8) {
    const auto [low, high] = EightCodes<Sample, kStride>(bytes + i * kStride);
    _mm256_storeu_pd(volts + i, _mm256_add_pd(_mm256_mul_pd(scales, low), shifts));
    _mm256_storeu_pd(volts + i + 4, _mm256_add_pd(_mm256_mul_pd(scales, high), shifts));
  }
  VoltsStore rest{volts + i};
  ConvertSamples<Sample, kStride>(bytes + i * kStride, count - i, scale, shift, rest);
}
#endif

template <typename Sample, std::size_t kStride, typename Store>
void ConvertLane(const std::byte* bytes, Lane lane, const ChannelCalibration& calibration, Store store) {
  const double scale = calibration.volts_per_code();
  const double shift = calibration.volts_at_zero();
  bytes += (lane.start * kStride + lane.index) * sizeof(Sample);
#if defined(__x86_64__)
  // Wider vectors, but the same sums: the products are not fused with the additions.
  static const bool wide = __builtin_cpu_supports("avx2");
  if constexpr (sizeof(Sample) == 1 && std::is_same_v<Store, VoltsStore>) {
    if (wide) return ConvertBytesWide<Sample, kStride>(bytes, lane.count, scale, shift, store.volts);
  }
  if (wide) return ConvertSamplesWide<Sample, kStride>(bytes, lane.count, scale, shift, store);
#endif
  ConvertSamples<Sample, kStride>(bytes, lane.count, scale, shift, store);
}

/// Calls `store(i, volts)` for every sample of the lane.
template <typename Store>
void ForEachVolt(const WaveUpdateMsg& frame, Lane lane, const ChannelCalibration& calibration, Store store) {
  const auto convert = [&]<typename Sample>(Sample) {
    const auto run = frame.channel_count == 1 ? ConvertLane<Sample, 1, Store> : ConvertLane<Sample, 2, Store>;
    run(frame.samples.bytes().data(), lane, calibration, store);
  };
  switch (frame.format) {
    case SampleFormat::kInt8: return convert(std::int8_t{});
    case SampleFormat::kUint8: return convert(std::uint8_t{});
    case SampleFormat::kInt16: return convert(std::int16_t{});
    case SampleFormat::kUint16: return convert(std::uint16_t{});
    case SampleFormat::kInt24: return convert(Int24{});
    case SampleFormat::kInt32: return convert(std::int32_t{});
    case SampleFormat::kFloat: return convert(float{});
    case SampleFormat::kDouble: return convert(double{});
    case SampleFormat::kNone: return;
  }
}

std::size_t ClipCount(const WaveUpdateMsg& frame, std::size_t start, std::size_t count) {
  const std::size_t available = frame.sample_count();
  return start < available ? std::min(count, available - start) : 0;
}

template <typename Store>
std::size_t ReadChannel(const WaveUpdateMsg& frame, int id, std::size_t start, std::size_t room, Store store) {
  const WaveChannelInfo* channel = frame.FindChannel(id);
  const bool paired = frame.channel_count == 2;
  const std::size_t count = ClipCount(frame, start, room);
  if (count == 0 || channel == nullptr || (paired && id != kChannel1 && id != kChannel2)) return 0;
  ForEachVolt(frame, {paired && id == kChannel2 ? 1U : 0U, start, count}, channel->calibration, store);
  return count;
}

std::int32_t TruncateOrLowest(double value) {
  using Limits = std::numeric_limits<std::int32_t>;
  const bool fits = value > Limits::min() && value < Limits::max() + 1.0;
  return fits ? static_cast<std::int32_t>(value) : Limits::min();
}

/// The samples of a one-channel frame may be either channel's, and the other's stop notice may travel with them.
ChannelCalibration CalibrationOfLane(const WaveUpdateMsg& frame, std::size_t index) {
  if (frame.channel_count == 1) {
    const auto* sampled = std::ranges::find_if(frame.channels, HasSamples, &WaveChannelInfo::status);
    if (sampled != frame.channels.end()) return sampled->calibration;
    return frame.channels.empty() ? ChannelCalibration{} : frame.channels.front().calibration;
  }
  ChannelCalibration calibration;
  for (const WaveChannelInfo& channel : frame.channels) {
    if ((channel.id == kChannel1) == (index == 0)) calibration = channel.calibration;
  }
  return calibration;
}

/// The bytes of `count` samples of all channels from sample `start` on.
std::span<const std::byte> SamplesFrom(const WaveUpdateMsg& frame, std::size_t start, std::size_t count) {
  const std::size_t width = frame.channel_count * BytesPerSample(frame.format);
  return frame.samples.bytes().subspan(start * width, count * width);
}

void ToVolts(std::span<MinMax> extremes, const CodeScale& scale) {
  for (MinMax& run : extremes) run = scale.ToVolts(run);
}

}  // namespace

WaveUpdateMsg WaveUpdateMsg::BoardNotice(bool roll_mode) {
  WaveUpdateMsg notice;
  notice.roll_mode = roll_mode;
  notice.trigger = TriggerParaInfo::FoundAtStart();
  return notice;
}

const WaveChannelInfo* WaveUpdateMsg::FindChannel(int id) const {
  const auto* found = std::ranges::find(channels, id, &WaveChannelInfo::id);
  return found == channels.end() ? nullptr : found;
}

std::size_t WaveUpdateMsg::sample_count() const {
  const std::size_t bytes_per_instant = channel_count <= 2 ? channel_count * BytesPerSample(format) : 0;
  return bytes_per_instant == 0 ? 0 : samples.size() / bytes_per_instant;
}

std::span<std::byte> WaveUpdateMsg::SetSampleCount(std::size_t count) {
  return samples.Resize(count * channel_count * BytesForBits(bits_per_sample));
}

std::size_t WaveUpdateMsg::GetChannelVolts(int id, std::span<double> volts, std::size_t start) const {
  return ReadChannel(*this, id, start, volts.size(), VoltsStore{volts.data()});
}

std::size_t WaveUpdateMsg::GetChannelVolts(int id, std::span<std::int32_t> volts, std::size_t start) const {
  return ReadChannel(*this, id, start, volts.size(),
                     [volts](std::size_t i, double value) { volts[i] = TruncateOrLowest(value); });
}

std::size_t WaveUpdateMsg::AddPairSquares(SeriesSquares& channel1, double sign1, SeriesSquares& channel2, double sign2,
                                          std::size_t count) const {
  const WaveChannelInfo* first = FindChannel(kChannel1);
  const WaveChannelInfo* second = FindChannel(kChannel2);
  if (channel_count != 2 || first == nullptr || second == nullptr) return 0;
  // The steps of ConvertLane().
  const auto values = [](const ChannelCalibration& calibration, double sign) {
    return SeriesSquares::CodeValues{calibration.volts_per_code(), calibration.volts_at_zero(), sign};
  };
  return SeriesSquares::AddBothCodes(channel1, values(first->calibration, sign1), channel2,
                                     values(second->calibration, sign2), format, samples.bytes().data(),
                                     std::min(count, sample_count()));
}

std::size_t WaveUpdateMsg::GetChannelExtremes(int id, std::size_t group, std::span<MinMax> extremes,
                                              std::size_t start) const {
  const std::size_t written = GetChannelCodeExtremes(id, group, extremes, start);
  ToVolts(extremes.first(written), CodeScaleOf(id));
  return written;
}

std::size_t WaveUpdateMsg::GetPairExtremes(std::size_t group, std::span<MinMax> channel1, std::span<MinMax> channel2,
                                           std::size_t start) const {
  const std::size_t written = GetPairCodeExtremes(group, channel1, channel2, start);
  ToVolts(channel1.first(written), CodeScaleOf(kChannel1));
  ToVolts(channel2.first(written), CodeScaleOf(kChannel2));
  return written;
}

std::size_t WaveUpdateMsg::GetChannelCodeExtremes(int id, std::size_t group, std::span<MinMax> extremes,
                                                  std::size_t start) const {
  const WaveChannelInfo* channel = FindChannel(id);
  const bool paired = channel_count == 2;
  const std::size_t count = group == 0 ? 0 : ClipCount(*this, start, extremes.size() * group);
  if (count == 0 || channel == nullptr || (paired && id != kChannel1 && id != kChannel2)) return 0;

  if (IsRunFormat(format)) {
    const SampleRun codes(format, SamplesFrom(*this, start, count), channel_count, paired && id == kChannel2 ? 1 : 0);
    return GroupExtremes(codes, group, extremes);
  }
  std::vector<double> volts(group);
  std::size_t written = 0;
  for (; written * group < count; ++written) {
    const std::span<double> run = std::span(volts).first(std::min(group, count - written * group));
    extremes[written] = SampleMinMax(SampleRun(run.first(GetChannelVolts(id, run, start + written * group))));
  }
  return written;
}

std::size_t WaveUpdateMsg::GetPairCodeExtremes(std::size_t group, std::span<MinMax> channel1,
                                               std::span<MinMax> channel2, std::size_t start) const {
  const std::size_t wanted = std::min(channel1.size(), channel2.size());
  const std::size_t count = group == 0 ? 0 : ClipCount(*this, start, wanted * group);
  if (count == 0 || channel_count != 2 || !FindChannel(kChannel1) || !FindChannel(kChannel2)) return 0;

  if (const std::size_t written =
          PairGroupExtremes(format, SamplesFrom(*this, start, count), group, channel1, channel2);
      written > 0) {
    return written;
  }
  GetChannelCodeExtremes(kChannel2, group, channel2.first(wanted), start);
  return GetChannelCodeExtremes(kChannel1, group, channel1.first(wanted), start);
}

CodeScale WaveUpdateMsg::CodeScaleOf(int id) const {
  const WaveChannelInfo* channel = FindChannel(id);
  if (channel == nullptr || !IsRunFormat(format)) return {};
  return {format, channel->calibration};
}

std::size_t WaveUpdateMsg::GetNormalizedFloat(std::span<float> values, std::size_t start) const {
  const std::size_t lanes = channel_count;
  const std::size_t count = lanes == 0 ? 0 : ClipCount(*this, start, values.size() / lanes);
  if (count == 0) return 0;

  float peak = 0;
  for (std::size_t lane = 0; lane < lanes; ++lane) {
    ForEachVolt(*this, {lane, start, count}, CalibrationOfLane(*this, lane), [&](std::size_t i, double volts) {
      const float value = values[i * lanes + lane] = static_cast<float>(volts);
      peak = std::max(peak, std::abs(value));
    });
  }
  if (peak > 0) {
    for (float& value : values.first(count * lanes)) value /= peak;
  }
  return count;
}

std::size_t SamplesToDoubles(SampleFormat format, std::span<const std::byte> samples, std::size_t first,
                             std::span<double> destination) {
  // Doubles are copied as they lie: scaled by one and shifted by nothing, a negative zero would come back positive.
  if (format == SampleFormat::kDouble) {
    const std::size_t available = samples.size() / sizeof(double);
    const std::size_t count = first < available ? std::min(destination.size(), available - first) : 0;
    if (count > 0) std::memcpy(destination.data(), samples.data() + first * sizeof(double), count * sizeof(double));
    return count;
  }
  WaveUpdateMsg frame({.channel_count = 1}, format, samples);
  frame.AddChannel(ChannelStatus::kFirstFrame, kChannel1);
  return frame.GetChannelVolts(kChannel1, destination, first);
}

}  // namespace korvane
