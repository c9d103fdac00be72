#pragma once

#include <optional>
#include <span>
#include <vector>

#include "numeric/iir/zpk.h"

namespace korvane {

/// A digital filter as a chain of second-order sections, the form that stays stable and quiet at any order.
class SectionCascade {
 public:
  /// Passes samples unchanged.
  SectionCascade() = default;

  /// The roots may come in any order. Nothing if a complex one lacks its conjugate, or if there are more than
  /// kMaxIirPoles zeros or poles.
  static std::optional<SectionCascade> FromZpk(const Zpk& filter);

  /// Filters in place, starting from rest. Allocates nothing.
  void Filter(std::span<double> samples) const;

  /// (b0 + b1 / z + b2 / z^2) / (1 + a1 / z + a2 / z^2)
  struct Section {
    double b0, b1, b2, a1, a2;
  };
  std::span<const Section> sections() const { return sections_; }

 private:
  std::vector<Section> sections_;
};

}  // namespace korvane
