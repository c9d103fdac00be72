#include "dsp/pipeline/smoothing.h"

namespace korvane {

bool SbqPingjunCalCenter::Smooths(const SbqCalMsg& record, std::uint32_t channel_mask) {
  const auto channel = static_cast<std::uint32_t>(record.key.channel);
  return record.has_samples() && (channel_mask & channel) == channel && record.data.samples.size() >= 2;
}

void SbqPingjunCalCenter::Update(SbqCalMsg& record, std::uint32_t channel_mask) {
  if (!Smooths(record, channel_mask)) return;
  LineDoubles& samples = record.data.samples;

  // Only one multiplication and one addition wait for the sample before.
  constexpr double kThird = 1.0 / 3;
  double previous = samples.front();
  for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
    samples[i] = previous = (previous + (samples[i] + samples[i + 1])) * kThird;
  }
  samples.front() = samples[1];
  samples.back() = samples[samples.size() - 2];
}

}  // namespace korvane
