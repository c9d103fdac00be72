#pragma once

#include "Lumet/plots/simple_plot.h"

namespace korvane::lumet {

/// The spectrum's plot: a frequency axis described by a span, a zoom factor and a centre, linear or logarithmic, with
/// the boxes of the rate, the centre and each trace, and the table of harmonics under them.
class SimpleSpectrumLogPlot : public SimplePlot {
  Q_OBJECT

 public:
  explicit SimpleSpectrumLogPlot(PlotClrMng& color_mng, QWidget* parent = nullptr);

  /// In hertz, also on a logarithmic axis.
  void SetSpan(double hz);
  double GetSpan() const { return span_hz_; }
  /// The window is the span times this.
  void SetZoom(double factor);
  double GetZoom() const { return zoom_; }
  /// On a logarithmic axis with `half_span` and the centre anchored, the window runs from 1 Hz over the span.
  void SetCentre(double hz, bool half_span = false);
  /// The middle of the window, in hertz.
  double GetCentre() const;
  /// "Auto": whether the logarithmic window stays at the start of the span.
  void SetCentreAnchored(bool on);
  bool IsCentreAnchored() const { return centre_anchored_; }
  void SetLogFrequencyAxis(bool on) override;
  bool IsLogFrequencyAxis() const { return time_axis().window().is_logarithmic(); }

  void SetTimeAxisRange(AxisRange range, RangeFit fit = RangeFit::kExact) override;
  QStringList CentreBoxLines() const;
  QStringList SampleBoxLines() const;

 protected:
  void CountRows() override;
  void DrawOverlay(QPainter& painter) override;
  std::optional<AxisRange> GetDataTimeRange() const override;

 private:
  void PlaceWindow();

  double span_hz_ = 100000;
  double zoom_ = 1;
  double centre_hz_ = 0;
  bool half_span_ = false;
  bool centre_anchored_ = true;
};

}  // namespace korvane::lumet
