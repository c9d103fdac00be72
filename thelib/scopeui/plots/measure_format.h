#pragma once

#include <QStringList>

#include "plot/axes/value_axis.h"
#include "scope/readouts.h"

// The cells of the tables below the oscilloscope and spectrum plots.

namespace korvane {

/// "Vpp= 2.000 V  ", "Duty(+)= 50.0%". A level that is clipped or could not be measured reads "****".
QString FormatMeasure(Reading reading, const ViewMeasureInfo& info);

/// The readings that are switched on, in the table's order, which is not that of the flags.
QStringList FormatMeasureCells(const MeasureShowFlags& flags, const ViewMeasureInfo& info);

/// "1st" to "7th", THD, SNR, SINAD, ENOB and SFDR, as far as they are switched on.
QStringList FormatHarmonicCells(const FftShowFlags& flags, const ViewHarmonicInfo& info);
int CountHarmonicCells(const FftShowFlags& flags);

/// What a plot prints of a waveform trace: the readings that `flags` switch on, and the sample rate while the trace has
/// samples. Both records are read at each paint, so they must outlive the trace.
TraceReadouts MeasureReadouts(const MeasureShowFlags& flags, const ViewMeasureInfo& info);
/// What a plot prints of a spectrum trace.
TraceReadouts HarmonicReadouts(const FftShowFlags& flags, const ViewHarmonicInfo& info);

}  // namespace korvane
