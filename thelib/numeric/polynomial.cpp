#include "numeric/polynomial.h"

namespace korvane {

double poly_eval(double x, std::span<const double> coefficients) {
  double sum = 0;
  for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) sum = sum * x + *c;
  return sum;
}

std::vector<std::complex<double>> MultiplyComplexPolynomials(std::span<const std::complex<double>> p,
                                                             std::span<const std::complex<double>> q) {
  if (p.empty() || q.empty()) return {};
  std::vector<std::complex<double>> product(p.size() + q.size() - 1);
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = 0; j < q.size(); ++j) product[i + j] += p[i] * q[j];
  }
  return product;
}

}  // namespace korvane
