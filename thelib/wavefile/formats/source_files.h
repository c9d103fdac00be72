#pragma once

#include "wave/source_wave.h"
#include "wavefile/formats/csv_file.h"
#include "wavefile/formats/osc_file.h"

namespace korvane {

/// Measures replayed frames as a board's source measures captured ones, but searches no trigger.
class ReplaySource : public SourceWave {
 protected:
  explicit ReplaySource(const MeasureSettings& settings);
  void MeasureFrame(WaveUpdateMsg& frame);
};

/// A reader whose frames arrive measured.
template <class Reader>
class SourceFile final : public Reader, public ReplaySource {
 public:
  explicit SourceFile(const MeasureSettings& settings = {}) : ReplaySource(settings) {}

  void Measure(WaveUpdateMsg& frame) override { MeasureFrame(frame); }
};

using AdvOscSourceFile = SourceFile<AdvOscFile>;
using AdvCsvSourceFile = SourceFile<AdvCsvFile>;

}  // namespace korvane
