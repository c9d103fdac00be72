#include "dsp/filter/fir_filter.h"

#include <cmath>

#include "dsp/filter/filter_listing.h"
#include "numeric/convol/convol.h"
#include "numeric/response.h"
#include "numeric/roots.h"

namespace korvane {
namespace {

constexpr double kVanishingCoefficient = 1e-9;

}  // namespace

std::vector<double> CFirFilter::GetMagnitude(std::size_t points) const { return magnitude_db(Spectrum(points), false); }

std::vector<double> CFirFilter::GetMagnitudeDb(std::size_t points) const {
  return magnitude_db(Spectrum(points), true);
}

std::vector<double> CFirFilter::GetPhase(std::size_t points) const { return unwrap_phase(Spectrum(points)); }

std::vector<double> CFirFilter::GetGroupDelay(std::size_t points) const {
  return FirGroupDelay(coefficients_, IsDesigned() ? points : 0);
}

int CFirFilter::GetZeroCount() const {
  const int fewest = GetPoleCount() / 2;
  int count = GetPoleCount();
  while (count > fewest && std::abs(coefficients_[static_cast<std::size_t>(count)]) < kVanishingCoefficient) --count;
  return count;
}

int CFirFilter::GetPoleCount() const { return IsDesigned() ? static_cast<int>(coefficients_.size()) - 1 : 0; }

// These are the roots in 1 / z. Symmetric coefficients have the same ones in z, and this way round the vanishing
// coefficients at the start give roots near the origin, not near infinity.
std::optional<Roots> CFirFilter::GetZeros() const {
  const auto count = static_cast<std::size_t>(GetZeroCount());
  return count == 0 ? Roots() : FindRoots(std::span(coefficients_).first(count + 1));
}

Roots CFirFilter::GetPoles() const { return Roots(static_cast<std::size_t>(GetPoleCount())); }

void CFirFilter::FilterDoubles(std::span<double> samples) const {
  if (IsDesigned()) convol(samples, coefficients_);
}

void CFirFilter::ListCoefficients(FilterListing& listing) const { listing.AddArray("h", coefficients_); }

std::vector<std::complex<double>> CFirFilter::Spectrum(std::size_t points) const {
  return real_dtft(coefficients_, IsDesigned() ? points : 0);
}

}  // namespace korvane
