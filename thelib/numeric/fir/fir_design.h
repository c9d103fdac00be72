#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "numeric/band_type.h"
#include "numeric/window/window.h"

namespace korvane {

/// Beyond this order the taps of fir2() would wrap around its grid.
inline constexpr int kMaxFir2Order = 1024;

/// The `length` taps of the window method, scaled to a gain of 1 at DC (low-pass, band-stop), at half the sample rate
/// (high-pass) or at the centre of the band. Nothing for an even high-pass or band-stop, edges that do not rise
/// strictly between 0 and 1, or a window that is refused or all zeros.
std::optional<std::vector<double>> fir1(std::size_t length, BandType band, BandEdges edges, WindowType window,
                                        double window_parameter);

/// The `order` + 1 taps that approximate the magnitudes joined by straight lines. A frequency that is given twice marks
/// a jump. Nothing for lists of unequal length, frequencies that do not rise from 0 to 1, an order outside 1 to
/// kMaxFir2Order, a refused window, or a result of all zeros.
std::optional<std::vector<double>> fir2(int order, std::span<const double> frequencies,
                                        std::span<const double> magnitudes, WindowType window, double window_parameter);

/// The list starts at 0, ends at 1 and never falls.
bool RisesFromZeroToOne(std::span<const double> frequencies);

/// The line through the points (x, y) at each of the rising `queries`. It ends with the last query that it covers.
std::vector<double> interp_linear(std::span<const double> x, std::span<const double> y,
                                  std::span<const double> queries);

/// One value for each piece between commas: the number that it starts with, or 0.
std::vector<double> ParseNumberList(std::string_view text);

}  // namespace korvane
