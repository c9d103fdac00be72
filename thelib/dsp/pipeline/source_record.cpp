#include "dsp/pipeline/source_record.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "dsp/pipeline/series_statistics.h"
#include "dsp/pipeline/smoothing.h"
#include "wave/measure/measure_channel.h"

namespace korvane {
namespace {

/// Samples are read and summed in stretches of this many, which stay in the first cache between the two.
constexpr std::size_t kStretch = 2048;

void ReadVolts(const WaveUpdateMsg& frame, const WaveChannelInfo& channel, std::span<double> volts,
               std::size_t start = 0) {
  frame.GetChannelVolts(channel.id, volts, start);
  if (channel.calibration.invert) ScaleSamples(volts, -1);
}

/// What the source measured in codes, as it is in volts and the way up that the user sees it.
Measurements InVolts(Measurements measured, const ChannelCalibration& calibration) {
  for (double* level :
       {&measured.minimum, &measured.maximum, &measured.mean, &measured.top.value, &measured.base.value}) {
    *level = calibration.invert ? -calibration.ToVolts(*level) : calibration.ToVolts(*level);
  }
  if (calibration.invert) {
    std::swap(measured.minimum, measured.maximum);
    std::swap(measured.top, measured.base);
    std::swap(measured.positive_duty, measured.negative_duty);
    std::swap(measured.positive_width_ns, measured.negative_width_ns);
  }
  return measured;
}

ChannelStatus MathStatus(ChannelStatus a, ChannelStatus b) {
  if (a == b) return a;
  for (const ChannelStatus ending : {ChannelStatus::kStopped, ChannelStatus::kCleared}) {
    if (a == ending || b == ending) return ending;
  }
  return ChannelStatus::kNone;
}

/// `a` and `b` are the operands' samples before smoothing.
template <typename Operation>
void Combine(const SbqCalMsg& first, std::span<const double> a, const SbqCalMsg& second, std::span<const double> b,
             Operation operation, SbqCalMsg& result) {
  std::tie(result.range_bottom, result.range_top) =
      std::minmax({operation(first.range_top, second.range_top), operation(first.range_bottom, second.range_bottom),
                   operation(first.range_top, second.range_bottom), operation(first.range_bottom, second.range_top)});
  result.data.samples.resize(std::min(a.size(), b.size()));
  std::ranges::transform(a.first(result.data.samples.size()), b.first(result.data.samples.size()),
                         result.data.samples.begin(), operation);
}

void Combine(const SbqCalMsg& first, std::span<const double> a, const SbqCalMsg& second, std::span<const double> b,
             SbqCalMsg& result) {
  switch (result.key.kind) {
    case SbqSourceKind::kDifference: return Combine(first, a, second, b, std::minus{}, result);
    case SbqSourceKind::kProduct: return Combine(first, a, second, b, std::multiplies{}, result);
    case SbqSourceKind::kQuotient:
      return Combine(
          first, a, second, b, [](double x, double y) { return y == 0 ? 0 : x / y; }, result);
    default: return Combine(first, a, second, b, std::plus{}, result);
  }
}

}  // namespace

void SourceRecord::Update(const WaveUpdateMsg& frame, const MeasureSettings& settings) {
  // Until samples come again, these are what the screens show.
  if (message_.has_samples()) {
    shown_ = Shown{message_.status, message_.interpolation_mode, message_.interpolation_factor,
                   message_.output_sample_rate, message_.data.frames_held};
  }
  updated_ = true;
  message_.status = ChannelStatus::kNone;
  bool cycles_measured = false;
  if (key().is_math()) {
    UpdateMath(settings);
  } else if (const WaveChannelInfo* channel = frame.FindChannel(key().channel)) {
    cycles_measured = UpdateChannel(frame, *channel, settings);
  }
  if (message_.has_samples()) {
    smoothed_ = false;
    if (!cycles_measured) MeasureCycles(message_.data, frame.sample_rate, message_.data.frequency_hz);
  }
  if (EndsTrace(message_.status)) shown_.reset();
}

void SourceRecord::Smooth(std::uint32_t channel_mask) {
  if (!SbqPingjunCalCenter::Smooths(message_, channel_mask)) return;
  if (!key().is_math()) unsmoothed_.assign(message_.data.samples.begin(), message_.data.samples.end());
  smoothed_ = true;
  SbqPingjunCalCenter::Update(message_, channel_mask);
}

void SourceRecord::CatchUp(const MeasureSettings& settings, std::uint32_t smoothing_mask) {
  if (!updated_ && key().is_math()) {
    UpdateMath(settings);
    if (message_.has_samples()) MeasureCycles(message_.data, message_.header.sample_rate, message_.data.frequency_hz);
    SbqPingjunCalCenter::Update(message_, smoothing_mask);
    message_.output_sample_rate = message_.header.sample_rate;
    return;
  }
  if (message_.has_samples() || !shown_) return;
  message_.status = shown_->status;
  message_.interpolation_mode = shown_->interpolation_mode;
  message_.interpolation_factor = shown_->interpolation_factor;
  message_.output_sample_rate = shown_->output_sample_rate;
  message_.data.frames_held = shown_->frames_held;
}

bool SourceRecord::UpdateChannel(const WaveUpdateMsg& frame, const WaveChannelInfo& channel,
                                 const MeasureSettings& settings) {
  // A frame that promises samples and has none to read is passed over, so that no later stage meets an empty block.
  double first = 0;
  if (HasSamples(channel.status) && frame.GetChannelVolts(channel.id, std::span(&first, 1)) == 0) return false;

  const ChannelCalibration& calibration = channel.calibration;
  message_.status = channel.status;
  message_.ac_coupled = calibration.ac_coupled;
  message_.probe_factor = calibration.probe_factor;
  if (!message_.has_samples() || !frame.roll_mode) RestartRoll();
  if (!message_.has_samples()) return false;

  const double highest = calibration.ToVolts(calibration.highest_code);
  const double lowest = calibration.ToVolts(calibration.lowest_code);
  message_.range_top = calibration.invert ? -lowest : highest;
  message_.range_bottom = calibration.invert ? -highest : lowest;
  if (frame.roll_mode) {
    Roll(frame, channel);
    Measure(settings);
  } else {
    Replace(frame, channel);
  }

  const SbqDatasStruct& data = message_.data;
  // A range without a span, as an amplitude factor of 0 makes it, has no limit to lie at.
  message_.flat_at_limit = data.minimum == data.maximum && message_.range_top != message_.range_bottom &&
                           (data.minimum == message_.range_top || data.minimum == message_.range_bottom);
  message_.bottom_reached = message_.flat_at_limit || data.minimum == message_.range_bottom;
  message_.top_reached = message_.flat_at_limit || data.maximum == message_.range_top;
  return !frame.roll_mode;
}

void SourceRecord::Replace(const WaveUpdateMsg& frame, const WaveChannelInfo& channel) {
  SbqDatasStruct& data = message_.data;
  static_cast<Measurements&>(data) = InVolts(channel.measured, channel.calibration);
  data.samples.resize(frame.sample_count());
  data.trigger_index = std::min<std::uint64_t>(frame.trigger.position, data.samples.size());
  pending_ = Pending{&frame, &channel, CycleCount(data.samples.size(), frame.sample_rate, data.frequency_hz)};
}

std::span<double> SourceRecord::ReadStretch(std::size_t start) {
  const std::span<double> samples = message_.data.samples;
  if (start >= samples.size()) return {};
  const std::span<double> stretch = samples.subspan(start, std::min(kStretch, samples.size() - start));
  ReadVolts(*pending_->frame, *pending_->channel, stretch, start);
  return stretch;
}

void SourceRecord::EndRead(const SeriesSpread& spread) {
  SbqDatasStruct& data = message_.data;
  CompleteSpread(data, spread.Result());
  data.cycle_mean = spread.PrefixMean();
}

// The source measured the mean and the frequency, so the spread and the mean of the whole periods are summed as the
// volts are read, a stretch at a time, with the sums that passes over the whole series would give.
void SourceRecord::CompleteCycles() {
  if (!pending_) return;
  SbqDatasStruct& data = message_.data;
  SeriesSpread spread(data.mean, pending_->cycles);
  for (std::size_t start = 0; start < data.samples.size(); start += kStretch) spread.Add(ReadStretch(start));
  EndRead(spread);
  korvane::CompleteCycles(data, pending_->cycles, data.cycle_mean);
  pending_.reset();
}

void SourceRecord::CompleteCycles(SourceRecord& first, SourceRecord& second) {
  if (!first.pending_ || !second.pending_) {
    first.CompleteCycles();
    second.CompleteCycles();
    return;
  }
  SbqDatasStruct& a = first.message_.data;
  SbqDatasStruct& b = second.message_.data;
  // Both channels a stretch at a time, their sums side by side.
  SeriesSpread a_spread(a.mean, first.pending_->cycles), b_spread(b.mean, second.pending_->cycles);
  for (std::size_t start = 0; start < std::max(a.samples.size(), b.samples.size()); start += kStretch) {
    const std::span<const double> a_stretch = first.ReadStretch(start);
    SeriesSpread::AddBoth(a_spread, a_stretch, b_spread, second.ReadStretch(start));
  }
  first.EndRead(a_spread);
  second.EndRead(b_spread);

  // The deviations of the whole periods about their means take a second pass. Where the two are the channels of one
  // frame of codes, it converts the codes again as far as both go, rather than read back megabytes of volts, which
  // would push the transforms' tables and the spectra's samples out of the caches.
  SeriesSquares a_squares(a.cycle_mean), b_squares(b.cycle_mean);
  std::size_t done = 0;
  if (const WaveUpdateMsg& frame = *first.pending_->frame; &frame == second.pending_->frame) {
    const std::size_t common = std::min(first.pending_->cycles, second.pending_->cycles);
    const auto sign = [](const SourceRecord& record) { return record.pending_->channel->calibration.invert ? -1 : 1; };
    if (first.pending_->channel->id == kChannel1 && second.pending_->channel->id == kChannel2) {
      done = frame.AddPairSquares(a_squares, sign(first), b_squares, sign(second), common);
    } else if (first.pending_->channel->id == kChannel2 && second.pending_->channel->id == kChannel1) {
      done = frame.AddPairSquares(b_squares, sign(second), a_squares, sign(first), common);
    }
  }
  const auto rest = [done](const SbqDatasStruct& data, std::size_t cycles) {
    return std::span<const double>(data.samples).subspan(done, cycles - done);
  };
  SeriesSquares::AddBoth(a_squares, rest(a, first.pending_->cycles), b_squares, rest(b, second.pending_->cycles));
  korvane::CompleteCycles(a, a.cycle_mean, a_squares);
  korvane::CompleteCycles(b, b.cycle_mean, b_squares);
  first.pending_.reset();
  second.pending_.reset();
}

void SourceRecord::Roll(const WaveUpdateMsg& frame, const WaveChannelInfo& channel) {
  if (rolled_counts_.size() == kRollFrames) {
    const auto oldest = static_cast<std::ptrdiff_t>(rolled_counts_.front());
    rolled_samples_.erase(rolled_samples_.begin(), rolled_samples_.begin() + oldest);
    rolled_counts_.erase(rolled_counts_.begin());
  }
  const std::size_t count = rolled_counts_.emplace_back(frame.sample_count());
  rolled_samples_.resize(rolled_samples_.size() + count);
  ReadVolts(frame, channel, std::span(rolled_samples_).last(count));

  SbqDatasStruct& data = message_.data;
  data.samples = rolled_samples_;
  data.trigger_index = data.samples.size();
  data.frames_held = rolled_counts_.size();
}

void SourceRecord::RestartRoll() {
  rolled_samples_.clear();
  rolled_counts_.clear();
  message_.data.frames_held = 0;
}

void SourceRecord::UpdateMath(const MeasureSettings& settings) {
  const SbqCalMsg& a = a_->message_;
  const SbqCalMsg& b = b_->message_;
  message_.status = MathStatus(a.status, b.status);
  if (!message_.has_samples()) return;

  Combine(a, a_->raw_samples(), b, b_->raw_samples(), message_);
  message_.data.trigger_index = std::min(a.data.trigger_index, message_.data.samples.size());
  Measure(settings);
  message_.flat_at_limit = a.flat_at_limit || b.flat_at_limit;
  message_.bottom_reached = a.bottom_reached || b.bottom_reached;
  message_.top_reached = a.top_reached || b.top_reached;
}

void SourceRecord::Measure(const MeasureSettings& settings) {
  SbqDatasStruct& data = message_.data;
  data.mean = SampleMean(data.samples);
  const MeanLevels levels = MeasureSpread(data);
  const MeasureConditions conditions{.sample_rate = message_.header.sample_rate,
                                     .range = {message_.range_bottom, message_.range_top},
                                     .limits = settings.ForVolts(),
                                     .settings = settings};
  static_cast<Measurements&>(data) = MeasureDoubleTiming(data.samples, levels, conditions, work_);
}

}  // namespace korvane
