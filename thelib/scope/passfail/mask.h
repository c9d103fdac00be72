#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "axes/plot_geometry.h"
#include "wavefile/tracks/plot_points.h"

namespace korvane {

class WaveMng;

/// What a plot shows of the tested channel. Masks live in the pixels of this area.
struct MaskGeometry {
  int width = 0;
  int height = 0;
  double x_from = 0;
  double x_to = 0;
  double top = 0;   ///< value at the top edge
  double span = 0;  ///< values from the top to the bottom edge
  int horizontal_divisions = 10;
  int vertical_divisions = 10;

  bool operator==(const MaskGeometry&) const = default;
};

/// Nothing when the plot has no such trace.
std::optional<MaskGeometry> MaskGeometryOf(const PlotGeometry& plot, std::string_view trace);

/// Columns count from the plot area's left edge, rows from its top edge.
struct MaskPoint {
  int column = 0;
  int row = 0;

  bool operator==(const MaskPoint&) const = default;
};

/// In grid divisions.
struct MaskTolerances {
  double vertical = 0.1;
  double horizontal = 0.1;

  bool operator==(const MaskTolerances&) const = default;
};

/// The samples of a track that cover a plot's window.
struct TraceWindow {
  double first_x = 0;
  double samples_per_x = 0;
  std::vector<double> values;

  /// False, and nothing changed, when the track does not reach into the window.
  bool Read(const WaveMng& store, const std::string& track, double x_from, double x_to);
};

/// An envelope that also knows its place in pixel rows. Masks and tested frames both go through it, so a frame always
/// passes the mask that was made from it.
struct plotpointsex : plotpoints {
  /// Leaves out the columns on which no sample falls.
  void Build(const TraceWindow& trace, const MaskGeometry& new_geometry);
  /// Fills the columns between neighbouring entries along the straight line that joins them.
  void BridgeGaps();
  /// Expects one entry per column.
  void ApplyTolerances(const MaskTolerances& tolerances);
  /// Per entry the point of the minimum and then, if it differs, that of the maximum.
  void EnvelopeToMaskPoints(std::vector<MaskPoint>& points) const;

  MaskGeometry geometry;
};

/// `mask` is a result of plotpointsex::EnvelopeToMaskPoints.
bool IsPointInMask(std::span<const MaskPoint> mask, MaskPoint point);

}  // namespace korvane
