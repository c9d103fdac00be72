#pragma once

#include <optional>

#include "numeric/band_type.h"
#include "numeric/iir/zpk.h"

// Both keep the order of the roots. Where one becomes two they stand side by side, and added zeros come last.
// Both give nothing for a filter with more zeros than poles.

namespace korvane {

/// Moves the edge of an analog low-pass from 1 rad/s to `lower`, or to `lower` and `upper` for the two-edged bands,
/// which double the order. Nothing for an unknown band.
std::optional<Zpk> sftrans(BandType band, const Zpk& prototype, double lower, double upper);

/// The digital filter for the sampling interval `t`, with as many zeros as poles.
std::optional<Zpk> bilinear(const Zpk& analog, double t);

}  // namespace korvane
