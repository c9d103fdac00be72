#include "numeric/roots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <tuple>

namespace korvane {
namespace {

using Complex = std::complex<double>;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
/// Low coefficients below this count as 0: sums of them have too few digits left to steer the search.
constexpr double kUnderflowing = 1e-250;
constexpr int kMostSweeps = 200;
/// Up to this degree the matrix method takes no noticeable time.
constexpr std::size_t kHighestMatrixDegree = 200;
/// Relative to a root's size: the imaginary part that is only left over from the search.
constexpr double kRealTolerance = 1e-12;

/// Starting points on circles. Each edge of the upper hull of log |c[k]| over k tells the radius of as many roots as it
/// is wide.
Roots FirstGuesses(std::span<const double> c) {
  const auto log_radius = [&](std::size_t low, std::size_t high) {
    return (std::log(std::abs(c[low])) - std::log(std::abs(c[high]))) / static_cast<double>(high - low);
  };
  std::vector<std::size_t> hull;
  for (std::size_t k = 0; k < c.size(); ++k) {
    if (c[k] == 0) continue;
    while (hull.size() > 1 && log_radius(hull.end()[-2], hull.back()) >= log_radius(hull.back(), k)) hull.pop_back();
    hull.push_back(k);
  }
  Roots guesses;
  for (std::size_t edge = 1; edge < hull.size(); ++edge) {
    const std::size_t count = hull[edge] - hull[edge - 1];
    const double radius = std::exp(log_radius(hull[edge - 1], hull[edge]));
    // Each circle is turned by an angle of its own, so that no two guesses line up and none is real.
    for (std::size_t i = 0; i < count; ++i) {
      const double turn = static_cast<double>(i) / static_cast<double>(count);
      guesses.push_back(std::polar(radius, 2 * std::numbers::pi * turn + static_cast<double>(edge)));
    }
  }
  return guesses;
}

struct Evaluation {
  Complex slope_over_value;
  bool is_root;  ///< The value is lost in its own rounding errors.
};

/// Outside the unit circle the powers would overflow, so there the reversed polynomial is taken at 1 / z.
Evaluation Evaluate(std::span<const double> c, Complex z) {
  const std::size_t degree = c.size() - 1;
  const bool outside = std::norm(z) > 1;
  const Complex x = outside ? 1.0 / z : z;
  const double size = std::abs(x);
  Complex value, slope;
  double error = 0;
  for (std::size_t k = 0; k <= degree; ++k) {
    const double coefficient = c[outside ? k : degree - k];
    slope = slope * x + value;
    value = value * x + coefficient;
    error = error * size + std::abs(value.real()) + std::abs(value.imag());
  }
  const Complex ratio = slope / value;
  return {outside ? x * (static_cast<double>(degree) - x * ratio) : ratio, std::abs(value) <= 4 * kEpsilon * error};
}

/// The sum of 1 / (z - root) over the roots that are not z itself.
Complex Repulsion(const Roots& roots, Complex z) {
  Complex sum;
  for (const Complex root : roots) {
    if (const double distance = std::norm(z - root); distance > 0) sum += std::conj(z - root) / distance;
  }
  return sum;
}

/// The Aberth iteration: Newton's for all roots at once, each pushing the others away. Both end coefficients are not 0.
std::optional<Roots> IterateTogether(std::span<const double> c) {
  Roots roots = FirstGuesses(c);
  std::vector<std::size_t> moving(roots.size());
  std::iota(moving.begin(), moving.end(), 0);
  const auto has_settled = [&](std::size_t i) {
    const Evaluation at_root = Evaluate(c, roots[i]);
    if (!at_root.is_root) roots[i] -= 1.0 / (at_root.slope_over_value - Repulsion(roots, roots[i]));
    return at_root.is_root;
  };
  for (int sweep = 0; sweep < kMostSweeps && !moving.empty(); ++sweep) std::erase_if(moving, has_settled);
  return moving.empty() ? std::optional(roots) : std::nullopt;
}

std::optional<Roots> SolveCompanionMatrix(std::span<const double> c) {
  const std::size_t degree = c.size() - 1;
  if (degree > kHighestMatrixDegree) return std::nullopt;
  std::vector<double> matrix(degree * degree);
  for (std::size_t j = 0; j < degree; ++j) matrix[j] = -c[degree - 1 - j] / c[degree];
  for (std::size_t i = 1; i < degree; ++i) matrix[i * degree + i - 1] = 1;
  return poly_roots(matrix, degree, kEpsilon);
}

/// Rounds both keys so that conjugates, which were found one by one, compare alike in them.
auto ListingOrder(Complex z) { return std::tuple(float(std::abs(std::arg(z))), float(std::abs(z)), -z.imag()); }

}  // namespace

std::optional<Roots> FindRoots(std::span<const double> coefficients) {
  if (coefficients.empty() || coefficients.back() == 0) return std::nullopt;
  const std::span rest(std::ranges::find_if(coefficients, [](double c) { return std::abs(c) > kUnderflowing; }),
                       coefficients.end());
  if (rest.empty()) return std::nullopt;
  std::optional<Roots> roots = IterateTogether(rest);
  if (!roots) roots = SolveCompanionMatrix(rest);
  if (!roots) return std::nullopt;

  roots->resize(coefficients.size() - 1);  // The roots at the origin.
  for (Complex& root : *roots) {
    if (!(std::abs(root) <= std::numeric_limits<float>::max())) return std::nullopt;
    if (std::abs(root.imag()) <= kRealTolerance * std::abs(root)) root = root.real();
  }
  std::ranges::sort(*roots, {}, ListingOrder);
  return roots;
}

}  // namespace korvane
