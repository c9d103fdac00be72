#pragma once

#include <optional>

#include "Halvard/panes/source/source_set.h"
#include "Halvard/panes/source/trigger_rows.h"

namespace korvane {
class BasicSbqUsbWave;
class SbqCalCenterMng;
}  // namespace korvane

namespace korvane::halvard {

class CSbqViewsMng;

/// The settings of an oscilloscope board: channels, math, trigger, sample rate and interpolation.
///
/// The board may be unplugged, and `source` deleted, while a handler shows a message. No handler touches the source
/// after one.
class CSbqUsbProperty : public CSbqAbstProperty {
  Q_OBJECT

 public:
  CSbqUsbProperty(BasicSbqUsbWave& source, SbqCalCenterMng& calculation, CSbqViewsMng& views);

  bool CanClose() override;
  bool IsRunning() const override;
  bool CanPause() const override { return true; }
  void TogglePause() override;
  bool IsPaused() const override;
  void AutoDetect() override;
  bool CanAutoDetect() const override { return true; }
  void Refresh() override { trigger_->Refresh(); }

 private:
  void AddChannel(PropertyItem& control, int channel);
  void AddCalibration(PropertyItem& channel_group, int channel);
  void AddMath(PropertyItem& control);
  void AddManualControl();
  void AddInterpolation();

  bool CheckDeviceFree();
  bool StartChannel(int channel);

  BasicSbqUsbWave& source_;
  SbqCalCenterMng& calculation_;
  CSbqViewsMng& views_;
  std::optional<TriggerRows> trigger_;
};

}  // namespace korvane::halvard
