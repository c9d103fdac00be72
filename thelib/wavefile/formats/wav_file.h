#pragma once

#include <optional>
#include <vector>

#include "wavefile/formats/adv_basic_file.h"

namespace korvane {

/// RIFF WAVE with 32-bit float samples, scaled to -1 ... 1. A mono file reads as the reference channel.
class AdvWaveFile : public AdvBasicFile {
 public:
  /// The largest magnitude of a frame in volts, over all its channels.
  float GetPeakVolts(const WaveUpdateMsg& frame);
  /// Scales all further writes by this peak. Without one, each write is scaled by its own.
  void SetPeakVolts(std::optional<float> peak) { peak_volts_ = peak; }

 protected:
  Status WriteHeader(std::uint16_t channel_count, std::uint32_t sample_rate, std::uint32_t fact);
  /// Appends the values and brings the sizes in the header up to date.
  Status WriteFloats(std::span<const float> values);

 private:
  Result<WaveFileHeader> ReadHeader(const File& file) override;
  Status WriteBody(const WaveUpdateMsg& frame, std::size_t first, std::size_t count) override;
  /// Fills `values_` with the run in volts, interleaved.
  void TakeVolts(const WaveUpdateMsg& frame, std::size_t first, std::size_t count);

  std::optional<float> peak_volts_;
  std::vector<double> volts_;
  std::vector<float> values_;
};

/// A reference wave `.ref`: a mono WAVE file in volts, with the trigger index in its fact chunk.
class AdvRefFile : public AdvWaveFile {
 public:
  Status OpenRef(const std::filesystem::path& path, std::uint32_t sample_rate, std::uint32_t trigger_index,
                 WriteMode mode = WriteMode::kInPlace);
  Status WriteValues(std::span<const double> volts);
};

}  // namespace korvane
