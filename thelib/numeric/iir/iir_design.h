#pragma once

#include <cstddef>
#include <optional>

#include "numeric/band_type.h"
#include "numeric/iir/zpk.h"

// Digital filters from a prototype of the given order; the two-edged bands have twice as many poles.
//
// Each gives nothing where double precision cannot hold the filter: more than kMaxIirPoles poles, a gain that
// underflows, poles that round onto the unit circle, or a loss at the edges that is not the one asked for. Edges that
// do not fit the band and losses that are not positive give nothing as well.

namespace korvane {

inline constexpr std::size_t kMaxIirPoles = 1024;

/// Half the power passes at the edges.
std::optional<Zpk> butter(int order, BandType band, BandEdges edges);
/// The edges end the pass band.
std::optional<Zpk> cheby1(int order, BandType band, BandEdges edges, double ripple_db);
/// The edges start the stop band.
std::optional<Zpk> cheby2(int order, BandType band, BandEdges edges, double attenuation_db);
/// The edges end the pass band. The attenuation must exceed the ripple.
std::optional<Zpk> ellip(int order, BandType band, BandEdges edges, double ripple_db, double attenuation_db);

}  // namespace korvane
