#pragma once

#include <string>
#include <vector>

#include "plot/professional/professional_plot.h"
#include "wavefile/tracks/wave_mng.h"

// What the response views share with the preview of a design dialog.

namespace korvane::pellan {

inline constexpr std::size_t kMagnitudePoints = 4096;

/// Doubles in memory.
inline WaveTrackInfo CurveTrackInfo() { return {SampleFormat::kDouble, 0, 0}; }

/// Replaces a track by `values`, of which the j-th lies at x = j * span / count.
void WriteCurve(WaveMng& store, const std::string& name, const std::vector<double>& values, double span);

/// Gives the plot its store and its one trace, which both cursors read.
void AttachTrace(ProfessionalPlot& plot, const WaveMng& store, const QString& name, PlotUnitType unit);

/// Fits the value axis of the plot's one trace to `values`, all in sight, on a scale that the axis offers.
void FitValueAxis(ProfessionalPlot& plot, const std::string& trace, AxisRange values);

}  // namespace korvane::pellan
