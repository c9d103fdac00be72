#pragma once

#include "Lumet/controls/knob.h"
#include "Lumet/plots/simple_spectrum_plot.h"
#include "Lumet/views/basic_disp_view.h"
#include "scope/views/spectrum_control.h"
#include "scope/views/spectrum_model.h"

class QPushButton;

namespace korvane {
class CComboxOwnDrawEdit;
}

namespace korvane::lumet {

class SpectrumChannelGroup;

/// The "Spectrum Analyzer" view: the spectra FFT1 and FFT2 of the board's channels, each with its block of settings,
/// and the frequency axis with its zoom knob and centre.
class CSpectrumDispView : public CBasicDispView {
  Q_OBJECT

 public:
  explicit CSpectrumDispView(const ViewContext& context);
  ~CSpectrumDispView() override;

  void LoadViewSettings() override;
  void SaveViewSettings() override;

  SimpleSpectrumLogPlot& spectrum_plot() { return plot_; }
  SpectrumChannelGroup& channel(FftTrace trace) { return *groups_[trace]; }
  const SpectrumChannelGroup& channel(FftTrace trace) const { return *groups_[trace]; }
  QPushButton& auto_button() { return *auto_; }
  KnobSampleAxisControl& zoom_knob() { return *zoom_; }
  QPushButton& log_button() { return *log_; }
  CComboxOwnDrawEdit& centre_edit() { return *centre_; }
  const SpectrumControl& control() const { return control_; }

  void SetZoomPosition(int position);
  void SetLogAxis(bool on);

 private:
  QWidget* CreateColumn();
  QWidget* CreateAxisGroup();
  void ShowTrace(FftTrace trace, bool shown);
  void ShowReadouts();
  /// A new rate: the span becomes half of it, the centre comes back into it, and the centre's field takes its range.
  void FollowRate();
  void ApplyAxisChange(const AxisChange& change);

  SpectrumModel model_;
  SpectrumControl control_;
  PerFftTrace<ViewHarmonicInfo> harmonics_{};
  SimpleSpectrumLogPlot plot_;
  PerFftTrace<SpectrumChannelGroup*> groups_{};
  KnobSampleAxisControl* zoom_ = nullptr;
  QPushButton* log_ = nullptr;
  QPushButton* auto_ = nullptr;
  CComboxOwnDrawEdit* centre_ = nullptr;
  std::uint64_t shown_rate_hz_ = 0;
};

}  // namespace korvane::lumet
