#pragma once

#include "dsp/pipeline/waveform_result.h"
#include "scope/views/shared_axes.h"
#include "scope/views/trace_names.h"

// How a waveform view follows a board that has changed its settings by itself.

namespace korvane {

/// Fills the height with the channel, or puts CH1 in the upper and CH2 in the lower part when both run.
void FitChannelAxis(SharedAxes& axes, WaveTrace channel, const BoxingFilterInfo& result);

/// Ten periods of the faster channel, or half the frame when neither has a frequency.
double SuggestedTimeSpanNs(const BoxingFilterInfo& result);

/// Shows about the suggested span, around the trigger or from it on.
void FitTimeAxis(SharedAxes& axes, const BoxingFilterInfo& result);

/// The knob edition's way: the finest step at or above a fifth of the signal's height (twice that while both channels
/// run; 5 a division without a frequency; a flat signal counts as 20 high), with the zero line at 0.6 of the height.
void FitChannelScale(SharedAxes& axes, WaveTrace channel, const BoxingFilterInfo& result);
/// The knob edition's way: the first step at or above a tenth of ten periods of the faster channel, or of half the
/// frame, about the present middle of the window.
void FitTimeScale(SharedAxes& axes, const BoxingFilterInfo& result);

}  // namespace korvane
