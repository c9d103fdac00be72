#pragma once

#include "numeric/iir/zpk.h"

// Analog low-pass filters of order 1 or more with their edge at 1 rad/s. Each complex root is followed by its
// conjugate, and the real pole of an odd order comes last.

namespace korvane {

/// The edge is where half the power passes.
Zpk buttap(int order);
/// The edge ends the pass band.
Zpk cheb1ap(int order, double ripple_db);
/// The edge starts the stop band.
Zpk cheb2ap(int order, double attenuation_db);
/// The edge ends the pass band. The attenuation must exceed the ripple.
Zpk ellipap(int order, double ripple_db, double attenuation_db);

}  // namespace korvane
