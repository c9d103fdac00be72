#pragma once

#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace korvane {

using Roots = std::vector<std::complex<double>>;

/// The roots of the sum of coefficients[k] * x^k, by rising angle and with conjugates side by side. Takes O(n^2).
/// Nothing if the last coefficient is 0 or the search fails.
std::optional<Roots> FindRoots(std::span<const double> coefficients);

/// The eigenvalues of an upper Hessenberg matrix, given row by row and overwritten; for a companion matrix they are the
/// roots of its polynomial. A subdiagonal entry counts as zero at `tolerance` times its neighbours on the diagonal.
/// Takes O(n^3). Nothing if the iteration does not settle.
std::optional<Roots> poly_roots(std::span<double> matrix, std::size_t order, double tolerance);

}  // namespace korvane
