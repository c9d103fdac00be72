#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dsp/pipeline/spectrum_result.h"
#include "numeric/fft/spectrum.h"
#include "numeric/window/window.h"
#include "scope/passfail/pass_fail_settings.h"
#include "wave/channel_adjustment.h"
#include "wave/rate_texts.h"
#include "wave/trigger.h"

// The texts under which settings are shown, and the way back. Comparisons are exact. The trigger's tables are in
// wave/trigger.h, those of a channel's adjustments in wave/channel_adjustment.h.

namespace korvane {

inline constexpr std::array<NamedCode<SbqSourceKind>, 4> kMathOperations{{
    {SbqSourceKind::kSum, "A + B"},
    {SbqSourceKind::kDifference, "A - B"},
    {SbqSourceKind::kProduct, "A * B"},
    {SbqSourceKind::kQuotient, "A / B"},
}};

inline constexpr std::array<NamedCode<int>, 2> kChannelNames{{{1, "CH1"}, {2, "CH2"}}};

inline constexpr std::array<NamedCode<int>, 3> kMathOperands{{{1, "CH1"}, {2, "CH2"}, {4, "Ref"}}};

/// By the wave index of a board's generator.
inline constexpr std::array<NamedCode<int>, 7> kGeneratorWaves{{
    {0, "Sine"},
    {1, "Square"},
    {2, "Triangular"},
    {3, "Up Sawtooth"},
    {4, "Down Sawtooth"},
    {5, "White Noise"},
    {6, "Mix"},
}};

inline constexpr std::array<NamedCode<PassFailOutput>, 2> kPassFailConditions{{
    {PassFailOutput::kPass, "Pass"},
    {PassFailOutput::kFail, "Fail"},
}};

inline constexpr std::array<NamedCode<AmplitudeUnit>, 4> kFftPowerUnits{{
    {AmplitudeUnit::kVrms, "Vrms"},
    {AmplitudeUnit::kDbVrms, "dBVrms"},
    {AmplitudeUnit::kDbmVrms, "dBmVrms"},
    {AmplitudeUnit::kDbmW, "dBmW"},
}};

inline constexpr std::array<NamedCode<PhaseUnit>, 2> kPhaseUnits{{
    {PhaseUnit::kDegrees, "Degrees"},
    {PhaseUnit::kRadians, "Radians"},
}};

inline constexpr std::array<NamedCode<SpectrumStyle>, 3> kFftDisplayStyles{{
    {SpectrumStyle::kMagnitude, "Magnitude"},
    {SpectrumStyle::kAverage, "Average"},
    {SpectrumStyle::kPeakHold, "Peak Hold"},
}};

/// The text of `code`; that of the first entry for a code that the table lacks.
template <typename Code, std::size_t N>
std::string_view TextOf(const std::array<NamedCode<Code>, N>& table, Code code) {
  const auto entry = std::ranges::find(table, code, &NamedCode<Code>::code);
  return entry != table.end() ? entry->name : table.front().name;
}

// An unknown text gives the first entry of the table, unless noted.
TriggerSource ParseTriggerSource(std::string_view text);
TriggerMode ParseTriggerMode(std::string_view text);
TriggerStyle ParseTriggerStyle(std::string_view text);
SbqSourceKind ParseMathOperation(std::string_view text);  ///< Unknown: `kDevice`.
int ParseMathOperand(std::string_view text);              ///< Unknown: 0.
int ParseGeneratorWave(std::string_view text);
PassFailOutput ParsePassFailCondition(std::string_view text);
int TextToProbeFactor(std::string_view text);
AmplitudeUnit ParseFftPowerUnit(std::string_view text);
PhaseUnit ParsePhaseUnit(std::string_view text);
SpectrumStyle ParseFftDisplayStyle(std::string_view text);

inline std::string_view MathOperationToText(SbqSourceKind operation) { return TextOf(kMathOperations, operation); }
inline std::string_view ProbeFactorToText(int factor) { return TextOf(kProbeFactors, factor); }

/// "[ 0.000000, 700.000000]": the bounds that a window's parameter keeps to, as the refusal of another value shows
/// them (positive bounds with a blank where the sign would be).
std::string WindowParameterRangeText(WindowParameterRange range);

/// The index of the last 1-2-5 step from 1e-10 to 5e7 that is not above `value`, or 0. See `ScaleStep`.
int FindScaleStep(double value);

}  // namespace korvane
