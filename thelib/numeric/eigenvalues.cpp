#include <algorithm>
#include <array>
#include <cmath>

#include "numeric/roots.h"
#include "platform/assertion.h"

namespace korvane {
namespace {

constexpr int kMostSteps = 100;
constexpr int kStepsBetweenExceptionalShifts = 10;

/// A pair of shifts, or of eigenvalues, as the roots of x^2 - sum * x + product.
struct Quadratic {
  double sum;
  double product;
};

/// The double-shift QR iteration. It works on the block of rows and columns `first_` to `last_`.
class HessenbergQr {
 public:
  HessenbergQr(std::span<double> matrix, std::size_t order) : matrix_(matrix), order_(order) {}

  std::optional<Roots> Solve(double tolerance) {
    Roots values(order_);
    int steps = 0;
    for (std::size_t left = order_; left > 0;) {
      last_ = left - 1;
      FindBlock(tolerance);
      if (last_ - first_ < 2) {
        TakeBlock(values);
        left = first_;
        steps = 0;
      } else if (++steps > kMostSteps) {
        return std::nullopt;
      } else {
        Step(steps % kStepsBetweenExceptionalShifts == 0 ? ExceptionalShifts() : Corner());
      }
    }
    return values;
  }

 private:
  double& At(std::size_t row, std::size_t column) { return matrix_[row * order_ + column]; }

  void FindBlock(double tolerance) {
    for (first_ = last_; first_ > 0; --first_) {
      const double neighbours = std::abs(At(first_ - 1, first_ - 1)) + std::abs(At(first_, first_));
      if (std::abs(At(first_, first_ - 1)) <= tolerance * neighbours) {
        At(first_, first_ - 1) = 0;
        return;
      }
    }
  }

  /// The eigenvalues of the last two rows and columns.
  Quadratic Corner() {
    const std::size_t m = last_;
    return {At(m - 1, m - 1) + At(m, m), At(m - 1, m - 1) * At(m, m) - At(m, m - 1) * At(m - 1, m)};
  }

  /// Roots that lie evenly on a circle are all equally far from the usual shifts, and the iteration stalls. Any pair
  /// off that symmetry frees it.
  Quadratic ExceptionalShifts() {
    const double size = std::abs(At(last_, last_ - 1)) + std::abs(At(last_ - 1, last_ - 2));
    const std::complex<double> shift = At(last_, last_) + size * std::polar(1.0, 1.0);
    return {2 * shift.real(), std::norm(shift)};
  }

  void TakeBlock(Roots& values) {
    if (first_ == last_) {
      values[last_] = At(last_, last_);
      return;
    }
    const auto [sum, product] = Corner();
    const double discriminant = sum * sum - 4 * product;
    if (discriminant > 0) {
      const double larger = (sum + std::copysign(std::sqrt(discriminant), sum)) / 2;
      values[last_] = larger;
      values[first_] = product / larger;
    } else {
      values[last_] = {sum / 2, std::sqrt(-discriminant) / 2};
      values[first_] = std::conj(values[last_]);
    }
  }

  /// Starts a bulge with the first column of the shifted product and chases it off the bottom of the block.
  void Step(Quadratic shifts) {
    const std::size_t l = first_;
    Reflect(l, {At(l, l) * (At(l, l) - shifts.sum) + At(l, l + 1) * At(l + 1, l) + shifts.product,
                At(l + 1, l) * (At(l, l) + At(l + 1, l + 1) - shifts.sum), At(l + 1, l) * At(l + 2, l + 1)});
    for (std::size_t k = l + 1; k < last_; ++k) {
      const bool full = k + 2 <= last_;
      Reflect(k, {At(k, k - 1), At(k + 1, k - 1), full ? At(k + 2, k - 1) : 0});
      At(k + 1, k - 1) = 0;
      if (full) At(k + 2, k - 1) = 0;
    }
  }

  /// Applies, from both sides at row and column `k`, the reflection that turns `v` onto its first axis.
  void Reflect(std::size_t k, std::array<double, 3> v) {
    const double length = std::copysign(std::hypot(v[0], v[1], v[2]), v[0]);
    if (length == 0) return;
    for (double& part : v) part /= length;
    v[0] += 1;
    const std::size_t count = std::min(v.size(), last_ + 1 - k);
    const auto reflect = [&](double* line, std::size_t stride) {
      double along = 0;
      for (std::size_t i = 0; i < count; ++i) along += v[i] * line[i * stride];
      along /= v[0];
      for (std::size_t i = 0; i < count; ++i) line[i * stride] -= along * v[i];
    };
    for (std::size_t column = k > first_ ? k - 1 : k; column <= last_; ++column) reflect(&At(k, column), order_);
    for (std::size_t row = first_; row <= std::min(last_, k + v.size()); ++row) reflect(&At(row, k), 1);
  }

  std::span<double> matrix_;
  std::size_t order_;
  std::size_t first_ = 0;
  std::size_t last_ = 0;
};

}  // namespace

std::optional<Roots> poly_roots(std::span<double> matrix, std::size_t order, double tolerance) {
  if (!KORVANE_CHECK(matrix.size() == order * order)) return std::nullopt;
  return HessenbergQr(matrix, order).Solve(tolerance);
}

}  // namespace korvane
