#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "axes/plot_geometry.h"

namespace korvane {

struct ValueAxisFit {
  std::string trace;
  AxisRange range;
};

/// The finest offered step at or above `per_division`, with the zero line at `zero_fraction` of the height.
struct ValueScaleFit {
  std::string trace;
  double per_division = 1;
  double zero_fraction = 0.5;
};

struct TimeAxisFit {
  AxisRange range;
  RangeFit fit = RangeFit::kExact;
};

struct RollModeChange {
  bool rolling = false;
};

using AxisChange = std::variant<ValueAxisFit, ValueScaleFit, TimeAxisFit, RollModeChange>;

/// A plot's axes as the calculation thread knows them. Its changes show here at once, and wait for the UI thread to
/// make them on the plot. It has no lock of its own.
class SharedAxes {
 public:
  const PlotGeometry& geometry() const { return geometry_; }
  void Change(AxisChange change);

  /// Takes over what the plot shows now. The changes that the plot has not seen yet stay in force.
  void Publish(const PlotGeometry& geometry);
  std::vector<AxisChange> TakeChanges() { return std::exchange(pending_, {}); }

 private:
  void Apply(const AxisChange& change);

  PlotGeometry geometry_;
  std::vector<AxisChange> pending_;
};

}  // namespace korvane
