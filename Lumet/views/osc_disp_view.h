#pragma once

#include <array>

#include "Lumet/controls/knob.h"
#include "Lumet/plots/simple_dso_plot.h"
#include "Lumet/views/basic_disp_view.h"
#include "Lumet/views/math_panel.h"
#include "Lumet/views/more_panels.h"
#include "panes/ui_thread.h"
#include "scope/views/views_mng.h"
#include "scope/views/waveform_control.h"
#include "scope/views/waveform_model.h"
#include "scopeui/pass_fail_dialog.h"
#include "scopeui/reference_dialog.h"

class QComboBox;
class QPushButton;

namespace korvane {
class ScopePanel;
}

namespace korvane::lumet {

class TriggerGroup;

/// The "Oscilloscope" view: the traces of both channels, their knobs and probes, the time knob, run and auto, and the
/// trigger. It works the board that the main window binds, through the hub's panel; the board takes its rate and
/// range from what the plot shows.
class COscDispView : public CBasicDispView, private WaveWindow {
  Q_OBJECT

 public:
  explicit COscDispView(const ViewContext& context);
  ~COscDispView() override;

  void LoadViewSettings() override;
  void SaveViewSettings() override;
  void SetActive(bool active) override { model_.SetActive(active); }

  SimplePassFailDsoPlot& dso_plot() { return plot_; }
  WaveformModel& model() { return model_; }
  CKnobAxisControl& channel_knob(int channel) { return *channels_[channel - 1].knob; }
  const CKnobAxisControl& channel_knob(int channel) const { return *channels_[channel - 1].knob; }
  /// The board's front panel, which follows the board that the hub uses.
  ScopePanel& hub_panel() const;
  /// The math, the probes and the reference, which all windows share.
  CSbqViewsMng& views_mng() const { return views(); }
  CKnobTimeControl& time_knob() { return *time_knob_; }
  QPushButton& channel_button(int channel) { return *channels_[channel - 1].button; }
  QPushButton& pause_button() { return *pause_; }
  TriggerGroup& trigger() { return *trigger_; }
  CMoreButton& channel_more(int channel) { return *channels_[channel - 1].more; }
  CMoreButton& time_more() { return *time_more_; }

  /// "Math" and "Reference": their panels, made when first asked for.
  CMathSettingDlg& math_panel();
  RefWaveSettingDlg& reference_panel();
  double math_per_division() const { return math_per_division_; }
  double reference_per_division() const { return reference_per_division_; }
  /// The scale of the math or the reference trace, as its knob and the menu set it.
  void SetMathScale(double per_division);
  void SetReferenceScale(double per_division);
  /// Asks for a reference file, and shows it when the reference is on.
  void LoadReferenceFile();

  /// Run or pause, as the button and the space bar do.
  void OnRunPause();
  void ToggleChannel(int channel);
  void SelectProbe(int channel, int factor);
  /// "Run" while the board is paused, else "Pause". Leaving the mode "Single" after its shot runs the board again.
  void ShowPauseText();

 private:
  struct Channel {
    QPushButton* button = nullptr;
    QComboBox* probe = nullptr;
    CMoreButton* more = nullptr;
    CKnobAxisControl* knob = nullptr;
  };

  QWidget* CreateColumn();
  QWidget* CreateChannelGroup(int channel);
  QWidget* CreateTimeGroup();
  /// The board has changed, or gone: the controls show what the new one offers.
  void OnBoardChanged();
  /// The channels' buttons show whether the board runs them, also after it has stopped them without a click.
  void ShowChannelsOn();
  void ShowReadouts();
  void ApplyAxisChange(const AxisChange& change);
  void UpdateLevelRange();
  void HandleFileCommands();
  void HandleTraceCommands();
  /// Shows the math and reference traces as the view registry says.
  void UpdateRequests();
  void ShowTrace(WaveTrace trace, bool shown);

  bool IsActive() const override { return model_.IsActive(); }
  WaveMng& store() override { return model_.store(); }
  void ShiftReference(double ns) override;
  void ExportReference() override;
  void Open();

  WaveformModel model_;
  WaveformReadouts readouts_;
  SimplePassFailDsoPlot plot_;
  WaveformControl control_;
  PassFailCommand pass_fail_command_;
  std::array<Channel, 2> channels_;
  CKnobTimeControl* time_knob_ = nullptr;
  CMoreButton* time_more_ = nullptr;
  QPushButton* auto_ = nullptr;
  QPushButton* pause_ = nullptr;
  TriggerGroup* trigger_ = nullptr;
  double math_per_division_ = 2;
  double reference_per_division_ = 2;
  CMathSettingDlg* math_panel_ = nullptr;
  RefWaveSettingDlg* reference_panel_ = nullptr;
  TraceScaleControls* reference_scale_ = nullptr;
  Subscription board_changes_;
  CoalescedCall show_channels_{[this] { ShowChannelsOn(); }};
  Subscription channel_stops_;  // ends before the call that it requests
  Subscription trace_changes_;
  Subscription listing_;
};

}  // namespace korvane::lumet
