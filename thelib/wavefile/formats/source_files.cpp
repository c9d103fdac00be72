#include "wavefile/formats/source_files.h"

#include <vector>

#include "wave/frame.h"

namespace korvane {

ReplaySource::ReplaySource(const MeasureSettings& settings) : SourceWave(TriggerKind::kNone) {
  SetMeasureSettings(settings);
}

void ReplaySource::MeasureFrame(WaveUpdateMsg& frame) {
  const MeasureSettings settings = measure_settings();
  const AmplitudeLimits limits = frame.binary_file ? settings.ForCodes(frame.bits_per_sample) : settings.ForVolts();
  SampleFormat format = frame.format;
  std::span<const std::byte> samples = frame.samples.bytes();

  // The engine passes over these two formats, and their readings would all be shown as 0.
  std::vector<double> widened;
  if (format == SampleFormat::kInt24 || format == SampleFormat::kFloat) {
    widened.resize(samples.size() / BytesPerSample(format));
    SamplesToDoubles(format, samples, 0, widened);
    format = SampleFormat::kDouble;
    samples = std::as_bytes(std::span(widened));
  }

  auto& channels = frame.channels;
  if (channels.size() == 1) {
    MeasureSingleChannel(format, samples, frame.sample_rate, channels[0], limits);
  } else if (channels.size() == 2) {
    MeasureDualChannel(format, samples, frame.sample_rate, channels[0], channels[1], limits);
  }
}

}  // namespace korvane
