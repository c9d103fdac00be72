#pragma once

#include <span>

namespace korvane {

/// Fills `out`, of two samples or more, with the window whose side lobes all lie `attenuation_db` below its main lobe.
/// Takes O(n log n) for any length.
void FillDolphChebyshev(double attenuation_db, std::span<double> out);

}  // namespace korvane
