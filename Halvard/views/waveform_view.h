#pragma once

#include "Halvard/views/basic_view.h"
#include "scope/views/views_mng.h"
#include "scope/views/waveform_control.h"
#include "scope/views/waveform_model.h"
#include "scopeui/pass_fail_dialog.h"
#include "scopeui/plots/pass_fail_plot.h"
#include "wavefile/convert/sample_stretch.h"

namespace korvane::halvard {

/// The "Wave" window: the oscilloscope screen. Its axis ranges are kept for the next window that opens.
class CSbqBoxingView : public CSbqBasicView, private WaveWindow {
  Q_OBJECT

 public:
  explicit CSbqBoxingView(const ViewContext& context);
  ~CSbqBoxingView() override;

  ViewPaneInfo GetPaneInfo() const override { return {.kind = ViewKind::kWave, .filters = filters()}; }
  void SetActive(bool active) override { model_.SetActive(active); }

  /// The window pauses the board when the test meets its stop condition.
  SbqPassFailInfo& pass_fail() { return model_.pass_fail(); }

 private:
  void UpdateRequests() override;
  void ShowReadouts() override;
  void ApplyAxisChange(const AxisChange& change) override;

  bool IsActive() const override { return model_.IsActive(); }
  WaveMng& store() override { return model_.store(); }
  void ShiftReference(double ns) override;
  void ExportReference() override;

  void HandleFileCommands();
  void ShowTrace(WaveTrace trace, bool shown);
  void LoadAxisRanges();
  void SaveAxisRanges() const;
  void Open();
  void SaveSelectedArea();
  void ExportTable(const ExportWindow& window, const std::filesystem::path& path);

  WaveformModel model_;
  WaveformReadouts readouts_;
  ProfessionalPassFailDsoPlot plot_;
  WaveformControl control_;
  PassFailCommand pass_fail_command_;
  Subscription listing_;
};

}  // namespace korvane::halvard
