#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

// Responses of filters that are given by their coefficients. In a denominator `a`, a[0] is 1.

namespace korvane {

enum class ResponseMode { kMagnitude = 0, kDb = 1, kPhase = 2 };
enum class TimeResponse { kStep = 0, kImpulse = 1 };

/// The spectrum of `x` at pi * i / points: from 0 to one step short of half the sample rate.
std::vector<std::complex<double>> real_dtft(std::span<const double> x, std::size_t points);

/// The magnitudes, or their dB values, which stop at kFloorDb.
std::vector<double> magnitude_db(std::span<const std::complex<double>> values, bool in_db);

/// The angles, with jumps of more than 4 radians taken as wrap-arounds. A value smaller than `least_magnitude` has no
/// angle worth showing and repeats the one before.
std::vector<double> unwrap_phase(std::span<const std::complex<double>> values, double least_magnitude = 0);

/// Point `i` of `points` from 0 to pi, both included: the grid of the IIR responses.
double ClosedGridAngle(std::size_t i, std::size_t points);

/// Values of an IIR transfer function as the curve of `mode`.
std::vector<double> ToResponse(std::span<const std::complex<double>> values, ResponseMode mode);

/// The response of b / a on the closed grid.
std::vector<double> freq_response(std::size_t points, ResponseMode mode, std::span<const double> b,
                                  std::span<const double> a);

/// Minus the slope of the phase of a FIR filter, in samples, on the grid of real_dtft().
std::vector<double> FirGroupDelay(std::span<const double> taps, std::size_t points);

std::vector<double> step_from_impulse(std::span<const double> impulse_response);

/// Runs the difference equation over `x` in place, starting from rest. Sound for low orders only; see SectionCascade.
void iir_filter_vector(std::span<double> x, std::span<const double> b, std::span<const double> a);
/// The same with the numerator applied by convol(), which is faster when it is long.
void iir_filter_convol(std::span<double> x, std::span<const double> b, std::span<const double> a);

std::vector<double> iir_time_response(std::size_t count, TimeResponse kind, std::span<const double> b,
                                      std::span<const double> a);

}  // namespace korvane
