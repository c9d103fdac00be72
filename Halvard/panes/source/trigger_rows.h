#pragma once

#include <QCoreApplication>
#include <functional>

#include "panes/grid/property_grid.h"

namespace korvane {
class ScopePanel;
}  // namespace korvane

namespace korvane::halvard {

/// The group "Trigger" of a grid, with a row for each setting that the board offers.
class TriggerRows {
  Q_DECLARE_TR_FUNCTIONS(TriggerRows)

 public:
  /// `level_changed` gets each level, in volts, that the user enters.
  TriggerRows(PropertyGrid& grid, ScopePanel& panel, std::function<void(double)> level_changed);
  TriggerRows(const TriggerRows&) = delete;
  TriggerRows& operator=(const TriggerRows&) = delete;

  /// Shows what the board's auto set-up, or dragging in a plot, may have changed.
  void Refresh();

 private:
  void AddLists(PropertyItem& group);
  void AddPulseWidths(PropertyItem& group);
  void AddSensitivity(PropertyItem& group);
  void AddForce(PropertyItem& group);
  void SendPulseWidths();

  PropertyGrid& grid_;
  ScopePanel& panel_;

  CComboBoxProp* mode_ = nullptr;
  CComboBoxProp* channel_ = nullptr;
  CComboBoxProp* style_ = nullptr;
  // Null where the board lacks the setting.
  CSimBoundedNumberSubProp* pulse_down_ = nullptr;
  CSimBoundedNumberSubProp* pulse_up_ = nullptr;
  CSimBoundedNumberSubProp* level_ = nullptr;
  CSimBoundedNumberSubProp* front_percent_ = nullptr;
};

}  // namespace korvane::halvard
