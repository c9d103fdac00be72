#pragma once

#include <QColor>

namespace korvane {

/// The colours of a control that is embedded in a plot.
struct ControlColors {
  QColor background;
  QColor text;
  QColor list;  ///< Behind the unselected entries of an open list.
  QColor highlight{0xFF, 0xFF, 0x00, 0x64};

  bool operator==(const ControlColors&) const = default;
};

}  // namespace korvane
