#pragma once

#include <QWidget>

#include "panes/grid/property_kinds.h"

class QLabel;

namespace korvane {

/// Rows of named values in nested groups, above an area that describes the current row.
///
///     auto& trigger = grid.AddGroup(tr("Trigger"));
///     auto& level = trigger.Add<CSimBoundedNumberSubProp>(tr("Level"), 0, IntRange{-500, 500}, tr("In mV"));
///     level.OnPropertyChanged([this](int millivolts) { ... });
class PropertyGrid : public QWidget {
  Q_OBJECT

 public:
  explicit PropertyGrid(QWidget* parent = nullptr);

  /// The invisible group that holds the top rows.
  PropertyItem& Root();
  PropertyItem& AddGroup(const QString& name) { return Root().AddGroup(name); }
  /// Removes every row. A handler may call this.
  void Clear();

  /// True while a handler runs.
  bool IsBusy() const;
  PropertyTree& Tree() { return *tree_; }

 private:
  void Describe(const PropertyItem* item);

  PropertyTree* tree_;
  QLabel* title_;
  QLabel* description_;
};

}  // namespace korvane
