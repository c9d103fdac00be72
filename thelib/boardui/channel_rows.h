#pragma once

#include <QCoreApplication>
#include <functional>

#include "panes/grid/property_kinds.h"
#include "wave/channel_adjustment.h"

namespace korvane {

/// The rows of a board's input channel in a property grid, which the instruments that sample a channel share. Each
/// row is added with the handler that gets the user's value; a value set by code notifies nobody.
class ChannelRows {
  Q_DECLARE_TR_FUNCTIONS(ChannelRows)

 public:
  /// "Probe", "X1" to "X1000".
  static CComboBoxProp& AddProbe(PropertyItem& group, int factor, std::function<void(int)> changed);
  /// "AC/DC", for a board that can switch the coupling of `channel_name`.
  static CComboBoxProp& AddCoupling(PropertyItem& group, const QString& channel_name, bool ac,
                                    std::function<void(bool)> changed);
  static CCheckBoxProp& AddInvert(PropertyItem& group, bool invert, std::function<void(bool)> changed);
  static CCheckBoxProp& AddSmooth(PropertyItem& group, bool smoothed, std::function<void(bool)> changed);
  /// The group "Calibration", collapsed, for a board that is calibrated: "Bias(mV)" within the bias that a board
  /// keeps, and "Amplitude". The handlers get volts and a factor.
  static PropertyItem& AddCalibration(PropertyItem& channel_group, const ChannelAdjustment& adjustment,
                                      std::function<void(double)> bias_changed,
                                      std::function<void(double)> zoom_changed);
};

}  // namespace korvane
