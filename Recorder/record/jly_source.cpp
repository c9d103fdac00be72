#include "Recorder/record/jly_source.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "device/sources/scope/front_end.h"

namespace korvane::recorder {
namespace {

using enum CommandCode;

// The inputs settle for this long after the start command has been answered.
constexpr std::chrono::milliseconds kStartSettle{500};
// The share of the converter's span that a range choice fills at most.
constexpr double kComfortableFill = 0.8;
constexpr int kDividedRates = 5;
constexpr double kHundredths = 100;

JlyFamily FamilyOf(const BasicDev& board) { return board.IsModel("Ombe205") ? JlyFamily::kOmbe205 : JlyFamily::kKelv; }

StreamOptions OptionsOf(const BasicDev& board) {
  return {.part = BoardPart::kRecorder,
          .answers = board.AnswerLayoutOf(BoardPart::kRecorder),
          .start_settle = kStartSettle};
}

double Peak(const JlyChannel& settings) {
  return std::max(std::abs(settings.range_min_mv), std::abs(settings.range_max_mv)) / 1000.0;
}

std::size_t Index(int id) { return id == kChannel2 ? 1 : 0; }

}  // namespace

bool HasRecorder(const BasicDev& board) {
  return board.identity.interface_type == InterfaceType::kUsb && board.HasCapability(BoardPart::kRecorder) &&
         board.recorder && !board.recorder->rates.empty();
}

BasicJlyUsbWave::BasicJlyUsbWave(const std::shared_ptr<BasicUsbDev>& device, JlyWaveListener& listener)
    : listener_(listener),
      family_(FamilyOf(*device->info())),
      section_(device->info()->recorder.value_or(recorddes{})),
      stream_(device, OptionsOf(*device->info()), *this) {
  const std::uint32_t r0 = section_.rates.empty() ? 0 : section_.rates.front();
  for (int shift = kDividedRates; shift > 0; --shift) rates_.push_back(r0 >> shift);
  rates_.insert(rates_.end(), section_.rates.begin(), section_.rates.end());
  requested_rate_ = effective_rate_ = r0;
  for (JlyChannel& settings : channels_) {
    settings.range_min_mv = section_.default_low_mv;
    settings.range_max_mv = section_.default_high_mv;
  }
}

BasicJlyUsbWave::~BasicJlyUsbWave() = default;

void BasicJlyUsbWave::SendSampleRate(std::uint32_t hz) {
  requested_rate_ = hz;
  const std::uint32_t r0 = section_.rates.empty() ? hz : section_.rates.front();
  effective_rate_ = std::max(hz, r0);
}

std::uint64_t BasicJlyUsbWave::ClampSampleLength(std::uint64_t samples) const {
  const std::uint32_t r0 = section_.rates.empty() ? 0 : section_.rates.front();
  const std::uint64_t multiple = r0 == 0 ? 1 : effective_rate_ / r0;
  const std::uint64_t limit = multiple * section_.chunk_factor;
  const std::uint64_t chunk = limit == 0 || limit > kLongestChunk ? kLongestChunk : limit;
  return std::min(samples, chunk);
}

int BasicJlyUsbWave::GetChannelCount() const {
  if (family_ == JlyFamily::kOmbe205) return channel_count_;
  return static_cast<int>(channels_[0].enabled) + static_cast<int>(channels_[1].enabled);
}

void BasicJlyUsbWave::SetChannelCount(int count) {
  if (family_ == JlyFamily::kOmbe205) channel_count_ = std::clamp(count, 1, 2);
}

bool BasicJlyUsbWave::IsChannelEnabled(int channel) const {
  if (family_ == JlyFamily::kKelv) return channels_[Index(channel)].enabled;
  return channel == kChannel1 || channel_count_ == 2;
}

void BasicJlyUsbWave::EnableChannel(int channel, bool on) {
  // A second channel exists only where the stream carries two.
  if (family_ == JlyFamily::kKelv && (channel == kChannel1 || section_.channel_count > 1)) {
    channels_[Index(channel)].enabled = on;
  }
}

// The recorder's table of code 6 is the section's range table, and that of code 4 the channel's gain steps.
std::size_t BasicJlyUsbWave::ChooseGainIndex(int id, const JlyChannel& settings) const {
  const auto& steps = section_.gain_steps[Index(id)];
  const std::size_t count = section_.ranges.size();
  if (count == 0) return 0;
  const double need = Peak(settings) / (family_ == JlyFamily::kKelv ? 1 : std::max(settings.probe, 1));
  const double first_step = steps.empty() || steps[0].gain == 0 ? 100 : steps[0].gain;
  for (std::size_t i = 0; i < count; ++i) {
    if (kComfortableFill * (section_.adc_high_volts / first_step * section_.ranges[i]) >= need) return i;
  }
  return count - 1;
}

std::size_t BasicJlyUsbWave::ChooseOffsetIndex(int id, const JlyChannel& settings, std::size_t gain) const {
  const auto& steps = section_.gain_steps[Index(id)];
  if (steps.empty()) return 0;
  const double peak = Peak(settings) / (family_ == JlyFamily::kKelv ? 1 : std::max(settings.probe, 1));
  const double divider = gain < section_.ranges.size() ? section_.ranges[gain] / 100.0 : 1;
  const double limit =
      peak == 0 ? std::numeric_limits<double>::infinity() : std::abs(section_.adc_high_volts) / (peak / divider);
  for (std::size_t i = steps.size(); i-- > 0;) {
    if (steps[i].gain / 100.0 <= limit) return i;
  }
  return 0;
}

ChannelCalibration BasicJlyUsbWave::Calibrate(int id, const JlyChannel& settings, std::size_t gain,
                                              std::size_t range) const {
  // The front end's "range" is the recorder's gain table and its "gain" the recorder's range steps. The span is
  // exact: a converter of 3.3 V is not one of 3. The section gives its offsets in hundredths of a volt.
  const ChannelFrontEnd front_end(section_, id);
  const double attenuation = front_end.Scale(gain, range);
  const double factor = settings.probe * settings.zoom;
  ChannelCalibration calibration;
  calibration.gain = factor * attenuation * front_end.VoltsPerCode();
  calibration.offset =
      factor *
      (attenuation * (front_end.OffsetVolts(gain, range) / kHundredths + section_.adc_low_volts) + settings.bias_volts);
  calibration.highest_code = 255;
  calibration.lowest_code = 0;
  calibration.ac_coupled = settings.ac_coupled;
  return calibration;
}

StreamPlan BasicJlyUsbWave::Plan(Run& run) {
  StreamPlan plan;
  const bool ombe = family_ == JlyFamily::kOmbe205;
  plan.setup.push_back(stream_.Command(kAllChannels, kStart, 0));
  if (ombe)
    plan.setup.push_back(stream_.Command(kAllChannels, kStreamWidth, static_cast<std::uint32_t>(channel_count_)));
  plan.setup.push_back(stream_.PayloadCommand(kAllChannels, kSampleRate, effective_rate_));
  if (ombe && section_.has_coupling) {
    for (const int id : {kChannel1, kChannel2}) {
      plan.setup.push_back(stream_.Command(id, kCoupling, channel(id).ac_coupled ? 1 : 0));
    }
  }
  const ChannelFrontEnd fronts[] = {{section_, kChannel1}, {section_, kChannel2}};
  std::array<ChannelCalibration, 2> calibrations;
  for (const int id : {kChannel1, kChannel2}) {
    const JlyChannel& settings = channel(id);
    const std::size_t gain = ChooseGainIndex(id, settings);
    const std::size_t range = ChooseOffsetIndex(id, settings, gain);
    const ChannelFrontEnd& front = fronts[Index(id)];
    if (ombe) plan.setup.push_back(stream_.PayloadCommand(id, kRange, front.RangeValue(gain)));
    plan.setup.push_back(stream_.PayloadCommand(id, kGain, front.GainValue(range)));
    calibrations[Index(id)] = Calibrate(id, settings, gain, range);
  }

  // The stream carries the channels of code 130 on an Ombe205, and all of its own on the others.
  run.stream_lanes = ombe ? channel_count_ : std::max(section_.channel_count, 1);
  run.channel_count = GetChannelCount();
  const bool second_only = !ombe && !channels_[0].enabled;
  run.ids = {second_only ? kChannel2 : kChannel1, kChannel2};
  run.first_lane = second_only ? 1 : 0;
  run.calibrations = {calibrations[Index(run.ids[0])], calibrations[1]};
  run.rate = requested_rate_;
  run.keep_every = requested_rate_ == 0 ? 1 : std::max<std::uint64_t>(effective_rate_ / requested_rate_, 1);

  const std::uint64_t counts = sample_length_ * run.keep_every;
  plan.acquire_value = static_cast<std::uint32_t>(std::min<std::uint64_t>(counts, 0xFFFFFFFF));
  plan.chunk_bytes = static_cast<std::size_t>(run.stream_lanes * ClampSampleLength(sample_length_));
  plan.total_bytes = run.stream_lanes * counts;
  return plan;
}

bool BasicJlyUsbWave::Start() {
  if (IsRunning()) return true;
  if (GetChannelCount() == 0 || requested_rate_ == 0 || sample_length_ == 0 || section_.rates.empty()) return false;
  Run run;
  StreamPlan plan = Plan(run);
  // Known before the board is asked for anything, since its first chunk may come at once.
  const std::lock_guard lock(runs_mutex_);
  runs_.push_back(run);
  if (!stream_.Start(std::move(plan))) {
    runs_.pop_back();
    return false;
  }
  return true;
}

void BasicJlyUsbWave::OnChunk(const StreamChunk& chunk) {
  std::unique_lock lock(runs_mutex_);
  if (runs_.empty()) return;
  Run& run = runs_.front();
  lock.unlock();  // Only starts add runs, behind this one, and only the stream's thread removes them.

  std::uint8_t* bytes = chunk.bytes.data();
  const std::size_t lanes = static_cast<std::size_t>(run.stream_lanes);
  std::size_t instants = chunk.bytes.size() / lanes;
  const std::size_t width = static_cast<std::size_t>(run.channel_count);
  std::size_t out = 0;
  if (run.keep_every == 1 && width == lanes) {
    // Every instant whole, as the board sent it: where every instant is kept, none is ever skipped.
    out = instants;
  } else {
    // A single channel out of two interleaved ones, then every k-th instant, carried over from chunk to chunk.
    const std::size_t lane = lanes == 2 ? static_cast<std::size_t>(run.first_lane) : 0;
    const auto step = static_cast<std::size_t>(run.keep_every);
    for (std::size_t i = static_cast<std::size_t>(std::min<std::uint64_t>(run.skip, instants)); i < instants;
         i += step) {
      const std::uint8_t* from = bytes + i * lanes;
      if (width == 2) {
        bytes[2 * out] = from[0];
        bytes[2 * out + 1] = from[1];
      } else {
        bytes[out] = from[lane];
      }
      ++out;
    }
  }
  if (run.skip >= instants) {
    run.skip -= instants;
  } else {
    const std::uint64_t last_kept = run.skip + (out - 1) * run.keep_every;
    run.skip = last_kept + run.keep_every - instants;
  }
  instants = out;
  if (instants == 0) return;

  WaveUpdateMsg frame(SourceKind::kBoard);
  frame.format = SampleFormat::kUint8;
  frame.bits_per_sample = 8;
  frame.channel_count = static_cast<std::uint16_t>(width);
  frame.sample_rate = run.rate;
  frame.frame_number = ++run.frames;
  frame.samples = SampleBlock(std::span<const std::uint8_t>(bytes, instants * width));
  for (std::size_t lane = 0; lane < width; ++lane) {
    frame.AddChannel(StatusOfFrame(frame.frame_number), run.ids[lane]).SetCalibration(run.calibrations[lane]);
  }
  run.kept += instants;
  listener_.OnWaveUpdate(frame, run.kept);
}

void BasicJlyUsbWave::OnStreamEnd(StreamEnd end, std::uint64_t /*received_bytes*/) {
  std::unique_lock lock(runs_mutex_);
  if (runs_.empty()) return;
  const std::uint64_t kept = runs_.front().kept;
  runs_.pop_front();
  lock.unlock();
  listener_.OnRecordEnd(end, kept);
}

}  // namespace korvane::recorder
