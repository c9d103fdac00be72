#include "boardui/channel_rows.h"

#include "device/stored_values.h"
#include "panes/grid/rows.h"
#include "platform/numbers.h"

namespace korvane {
namespace {

constexpr double kMillivoltsPerVolt = 1000;
constexpr IntRange kBiasesMv{static_cast<int>(-kHighestBiasVolts * kMillivoltsPerVolt),
                             static_cast<int>(kHighestBiasVolts* kMillivoltsPerVolt)};

}  // namespace

CComboBoxProp& ChannelRows::AddProbe(PropertyItem& group, int factor, std::function<void(int)> changed) {
  return AddCodeList(group, tr("Probe"), kProbeFactors, factor, tr("Set Probe Multiple"), std::move(changed));
}

CComboBoxProp& ChannelRows::AddCoupling(PropertyItem& group, const QString& channel_name, bool ac,
                                        std::function<void(bool)> changed) {
  return AddCodeList(group, tr("AC/DC"), kCouplings, ac, tr("AC/DC(%1)").arg(channel_name), std::move(changed));
}

CCheckBoxProp& ChannelRows::AddInvert(PropertyItem& group, bool invert, std::function<void(bool)> changed) {
  return AddCheckBox(group, tr("Invert"), invert, tr("Invert"), std::move(changed));
}

CCheckBoxProp& ChannelRows::AddSmooth(PropertyItem& group, bool smoothed, std::function<void(bool)> changed) {
  return AddCheckBox(group, tr("Smooth"), smoothed, tr("Smooth Process"), std::move(changed));
}

PropertyItem& ChannelRows::AddCalibration(PropertyItem& channel_group, const ChannelAdjustment& adjustment,
                                          std::function<void(double)> bias_changed,
                                          std::function<void(double)> zoom_changed) {
  PropertyItem& group = channel_group.AddGroup(tr("Calibration"));
  AddSpinNumber(group, tr("Bias(mV)"), TruncateTolerant(adjustment.bias * kMillivoltsPerVolt), kBiasesMv,
                tr("Bias Calibration(mV)"),
                [changed = std::move(bias_changed)](int millivolts) { changed(millivolts / kMillivoltsPerVolt); });
  group.Add<CDoubleFormatProp>(tr("Amplitude"), adjustment.zoom, tr("Amplitude Calibration"))
      .OnPropertyChanged(std::move(zoom_changed));
  group.SetExpanded(false);
  return group;
}

}  // namespace korvane
