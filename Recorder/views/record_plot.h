#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plot/kinds/math_time_plot.h"

namespace korvane::recorder {

/// One channel line of a plot: the trace's name, the alias that the axis shows and by which colours and probes find
/// it, and its probe factor.
struct lineattribute {
  std::string name;
  QString alias;
  int probe_factor = 1;
};
using LineVector = std::vector<lineattribute>;

/// The plot of one recording or loaded file: the tracks whose label is its name. Its time axis runs in nanoseconds.
class ProfessionalRecordMultPlot : public ProfessionalMathTimePlot {
  Q_OBJECT

 public:
  /// What the plot tells the plots beside it.
  struct Links {
    std::function<void(int pixels)> scrolled;
    std::function<void(int column, bool in)> zoomed;
    /// Draws the traces of the other plots over this one's, while their contrast is shown.
    std::function<void(PlotCanvas& canvas)> contrast;
  };

  ProfessionalRecordMultPlot(PlotClrMng& colors, QString name, QWidget* parent = nullptr);

  /// The time window of a new plot: its first hundred seconds.
  void ShowFirstWindow() { SetTimeAxisRange({0, kFirstSpanNs}); }

  const QString& name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  void SetLinks(Links links) { links_ = std::move(links); }

  /// Replaces the traces: the first channel's zero at 70 % of the height, every other's at 30 %.
  void SetLines(const LineVector& lines);

  void ScrollTimeAxis(int pixels) override;
  void ZoomTimeAxisInAt(int column) override;
  void ZoomTimeAxisOutAt(int column) override;
  /// The same steps, without telling the other plots.
  void ScrollQuietly(int pixels) { ProfessionalPlot::ScrollTimeAxis(pixels); }
  void ZoomQuietly(int column, bool in) {
    in ? ProfessionalPlot::ZoomTimeAxisInAt(column) : ProfessionalPlot::ZoomTimeAxisOutAt(column);
  }
  /// Draws this plot's traces, in its own axes and time window, into the area of another plot's canvas.
  void DrawTracesInto(PlotCanvas& canvas, const PixelRect& area);

 protected:
  int GetMaxScaleIndex() const override { return kWideScales.highest; }
  double GetMinTimeStep() const override;
  std::optional<AxisRange> GetDataTimeRange() const override;
  bool ShowsInverseDelta() const override { return true; }
  void DrawTraces(PlotCanvas& canvas) override;
  /// A recording's first seconds are shown in the window of ten that it fills: a window wholly beside the data is
  /// moved back to it, and one that begins before the data is moved to begin with it.
  void UpdatePosBar(std::optional<AxisRange> fallback) override;

 private:
  static constexpr double kFirstSpanNs = 1e11;

  PlotClrMng& colors_;
  QString name_;
  Links links_;
};

}  // namespace korvane::recorder
