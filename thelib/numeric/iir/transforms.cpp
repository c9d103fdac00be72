#include "numeric/iir/transforms.h"

#include <cmath>

namespace korvane {
namespace {

using Complex = std::complex<double>;

template <typename Map>
void MapRoots(Zpk& filter, Map map) {
  for (Complex& zero : filter.zeros) zero = map(zero);
  for (Complex& pole : filter.poles) pole = map(pole);
}

/// Multiplies the gain by the transfer function's other factors at s = x.
void AbsorbValueAt(Zpk& filter, double x) { filter.gain *= EvaluateRoots(filter.zeros, filter.poles, x); }

/// s -> s / edge
void Stretch(Zpk& filter, double edge) {
  filter.gain *= std::pow(edge, filter.poles.size() - filter.zeros.size());
  MapRoots(filter, [edge](Complex root) { return root * edge; });
}

/// s -> edge / s
void Invert(Zpk& filter, double edge) {
  AbsorbValueAt(filter, 0);
  MapRoots(filter, [edge](Complex root) { return edge / root; });
  filter.zeros.resize(filter.poles.size());
}

/// The solutions of s + centre^2 / s = root. Their product is centre^2, and the smaller of a root far from the centre
/// is taken from it: as a difference it would be what is left after cancellation.
Roots SplitRoots(const Roots& roots, double centre_squared) {
  Roots pairs;
  for (const Complex root : roots) {
    const Complex half = root / 2.0, offset = std::sqrt(half * half - centre_squared);
    const Complex plus = half + offset, minus = half - offset;
    if (std::norm(plus) >= std::norm(minus)) {
      pairs.insert(pairs.end(), {plus, centre_squared / plus});
    } else {
      pairs.insert(pairs.end(), {centre_squared / minus, minus});
    }
  }
  return pairs;
}

/// s -> s + centre^2 / s
void Split(Zpk& filter, double centre_squared) {
  const std::size_t zero_count = filter.zeros.size() + filter.poles.size();
  filter.zeros = SplitRoots(filter.zeros, centre_squared);
  filter.zeros.resize(zero_count);
  filter.poles = SplitRoots(filter.poles, centre_squared);
}

}  // namespace

std::optional<Zpk> sftrans(BandType band, const Zpk& prototype, double lower, double upper) {
  if (!IsValid(band) || prototype.zeros.size() > prototype.poles.size()) return std::nullopt;
  Zpk filter = prototype;
  const double width = HasTwoEdges(band) ? upper - lower : lower;
  IsInverted(band) ? Invert(filter, width) : Stretch(filter, width);
  if (HasTwoEdges(band)) Split(filter, lower * upper);
  return filter;
}

std::optional<Zpk> bilinear(const Zpk& analog, double t) {
  if (analog.zeros.size() > analog.poles.size()) return std::nullopt;
  Zpk filter = analog;
  AbsorbValueAt(filter, 2 / t);
  MapRoots(filter, [t](Complex root) { return (2.0 + root * t) / (2.0 - root * t); });
  filter.zeros.resize(filter.poles.size(), -1);
  return filter;
}

}  // namespace korvane
