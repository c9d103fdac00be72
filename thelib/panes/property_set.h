#pragma once

#include <QObject>
#include <memory>

#include "panes/grid/property_grid.h"

namespace korvane {

/// The settings of one thing (a source, a view), shown in a `CAbsPropertyCtrl`. Its widget is usually a grid, see
/// `GridPropertySet`, but may be anything.
class CAbstProperty : public QObject {
 public:
  /// The set owns its widget; the pane only gives it a place.
  virtual QWidget& Widget() = 0;

  /// Whether the set may be replaced now. A set that refuses tells the user why.
  virtual bool CanClose() { return true; }
  virtual void EnableItems(bool /*enable*/) {}
  /// The set has left its pane: let go of whatever else it shows or holds open. It is deleted once it is not busy.
  virtual void Destroy() {}
  /// True while one of the set's handlers runs, such as one that shows a dialog.
  virtual bool IsBusy() const { return false; }
};

/// A property set whose widget is a property grid.
class GridPropertySet : public CAbstProperty {
 public:
  QWidget& Widget() override { return grid_; }
  bool IsBusy() const override { return grid_.IsBusy(); }
  PropertyGrid& Grid() { return grid_; }

 private:
  PropertyGrid grid_;
};

}  // namespace korvane
