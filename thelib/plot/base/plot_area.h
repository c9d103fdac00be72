#pragma once

#include <QColor>

#include "axes/plot_geometry.h"

namespace korvane {

/// Where the traces are drawn. The layout makes both sides whole multiples of the divisions.
struct PlotAreaInfo {
  PixelRect rect{0, 0, kDefaultDivisions, kDefaultDivisions};
  int divisions_across = kDefaultDivisions;
  int divisions_down = kDefaultDivisions;

  /// The column and the row of a division line, counted from the top left corner.
  int DivisionColumn(int line) const { return rect.left + line * rect.width() / divisions_across; }
  int DivisionRow(int line) const { return rect.top + line * rect.height() / divisions_down; }
};

/// The colours of a plot, but for those of its axes.
struct PlotPalette {
  QColor background;
  QColor out_background;
  QColor grid;
  QColor pos_bar_background;
  QColor pos_bar_light;
  QColor pos_bar_text;
  QColor text;

  /// For what belongs to no one trace: white, or black where white would not show.
  QColor marker() const { return background.lightnessF() > 0.5F ? Qt::black : Qt::white; }
};

}  // namespace korvane
