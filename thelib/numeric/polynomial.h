#pragma once

#include <complex>
#include <span>
#include <vector>

namespace korvane {

/// The sum of coefficients[k] * x^k.
double poly_eval(double x, std::span<const double> coefficients);

std::vector<std::complex<double>> MultiplyComplexPolynomials(std::span<const std::complex<double>> p,
                                                             std::span<const std::complex<double>> q);

}  // namespace korvane
