#pragma once

#include <vector>

#include "dsp/filter/basic_filter.h"

namespace korvane {

/// The window parameter of a new FIR filter.
inline constexpr double kDefaultFirWindowParameter = 2.12;

/// What both kinds of FIR filter do with their coefficients.
class CFirFilter : public CBasicFilter {
 public:
  const std::vector<double>& Coefficients() const { return coefficients_; }

  bool IsDesigned() const override { return !coefficients_.empty(); }
  std::vector<double> GetMagnitude(std::size_t points) const override;
  std::vector<double> GetMagnitudeDb(std::size_t points) const override;
  std::vector<double> GetPhase(std::size_t points) const override;
  std::vector<double> GetGroupDelay(std::size_t points) const override;
  std::vector<double> GetImpulseResponse() const override { return coefficients_; }
  /// Vanishing coefficients at the end, up to half of all, add no zeros.
  int GetZeroCount() const override;
  int GetPoleCount() const override;
  std::optional<std::vector<std::complex<double>>> GetZeros() const override;
  /// All lie at the origin.
  std::vector<std::complex<double>> GetPoles() const override;
  void FilterDoubles(std::span<double> samples) const override;

 protected:
  using CBasicFilter::CBasicFilter;

  void SetCoefficients(std::vector<double> coefficients) { coefficients_ = std::move(coefficients); }

 private:
  void ListCoefficients(FilterListing& listing) const override;
  std::vector<std::complex<double>> Spectrum(std::size_t points) const;

  std::vector<double> coefficients_;
};

}  // namespace korvane
