#pragma once

#include <QRect>
#include <vector>

#include "axes/plot_geometry.h"

// Where the parts of a ProfessionalPlot go.

namespace korvane {

struct LayoutSettings {
  bool title_row = true;  ///< Keeps one more text row free at the top.
  bool pos_bar = false;
  int rows_below = 3;  ///< Text rows under the plot area, not counting a table.
};

/// The face of the position bar reaches this many pixels beyond its rectangle.
inline constexpr int kPosBarFrame = 2;

enum class Side { kLeft, kRight };

/// The place of one trace's axis.
struct LabelColumn {
  Side side = Side::kLeft;
  QRect labels;  ///< As high as the plot area. Pressing here drags the trace.
  QRect panel;   ///< The face around the labels; the axis' controls hang below it.

  /// The column of the axis line, which runs along the edge that faces the plot.
  int scale_x() const { return labels.x() + (side == Side::kLeft ? labels.width() : 0); }
};

struct PlotLayout {
  PixelRect area;
  PixelRect pos_bar;
  QRect pos_bar_adjust;
  QRect pos_bar_reset;
  std::vector<LabelColumn> columns;  ///< Alternately left and right, from the plot area outwards.
  QRect table;                       ///< Empty without table rows.
};

/// The area is a whole number of pixels per division, and at least one however small the client is.
PlotLayout ComputePlotLayout(QSize client, int font_height, const LayoutSettings& settings, int trace_count,
                             int table_rows);

/// The width that the margins and the label columns of so many traces take from the plot area.
int WidthBesideArea(int font_height, int trace_count);

/// How many cells of `cell_width` fit in `width`; at least one.
int CountTableColumns(double width, double cell_width);

}  // namespace korvane
