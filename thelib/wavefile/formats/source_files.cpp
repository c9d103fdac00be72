#include "wavefile/formats/source_files.h"

namespace korvane {

ReplaySource::ReplaySource(const MeasureSettings& settings) : SourceWave(TriggerKind::kNone) {
  SetMeasureSettings(settings);
}

void ReplaySource::MeasureFrame(WaveUpdateMsg& frame) {
  const MeasureSettings settings = measure_settings();
  const AmplitudeLimits limits = frame.binary_file ? settings.ForCodes(frame.bits_per_sample) : settings.ForVolts();
  auto& channels = frame.channels;
  if (channels.size() == 1) {
    MeasureSingleChannel(frame.format, frame.samples.bytes(), frame.sample_rate, channels[0], limits);
  } else if (channels.size() == 2) {
    MeasureDualChannel(frame.format, frame.samples.bytes(), frame.sample_rate, channels[0], channels[1], limits);
  }
}

}  // namespace korvane
