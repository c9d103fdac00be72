#pragma once

#include <array>
#include <optional>

#include "Halvard/panes/source/source_set.h"
#include "Halvard/panes/source/trigger_rows.h"
#include "panes/ui_thread.h"
#include "platform/subscription.h"

namespace korvane {
class CCheckBoxProp;
class CSbqViewsMng;
class ScopePanel;
}  // namespace korvane

namespace korvane::halvard {

/// The settings of an oscilloscope board: channels, math, trigger, sample rate and interpolation, as the panel of the
/// hub's board holds them.
///
/// The board may be unplugged while a handler shows a message. No handler touches the panel after one. A channel's box
/// shows whether the channel is on, also after the board has stopped it without a click.
class CSbqUsbProperty : public CSbqAbstProperty {
  Q_OBJECT

 public:
  CSbqUsbProperty(ScopePanel& panel, CSbqViewsMng& views);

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
  void AddMath(PropertyItem& control);
  void AddManualControl();
  void AddInterpolation();

  bool StartChannel(int channel);
  void ShowChannelsOn();

  ScopePanel& panel_;
  CSbqViewsMng& views_;
  std::optional<TriggerRows> trigger_;
  std::array<CCheckBoxProp*, 2> run_boxes_{};
  CoalescedCall show_channels_{[this] { ShowChannelsOn(); }};
  Subscription channel_stops_;  // ends before the call that it requests
};

}  // namespace korvane::halvard
