#pragma once

#include <optional>

#include "numeric/window/window.h"

namespace korvane {

/// How far the main lobe in the spectrum of a long window reaches from its peak to its first minimum, in bins of a
/// transform as long as the window: 1 for a rectangle, 2 for hanning, sqrt(1 + (beta / pi)^2) for kaiser, or less
/// where the lobe falls below rounding before that. Nothing where window_generate() refuses. Allocates, so find it
/// once per window.
std::optional<double> MainLobeHalfWidth(WindowType type, double parameter);

}  // namespace korvane
