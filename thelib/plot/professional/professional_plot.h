#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "axes/position_bar.h"
#include "plot/axes/professional_time_axes.h"
#include "plot/axes/ticks.h"
#include "plot/base/clr_mng_plot.h"
#include "plot/professional/professional_axis.h"

namespace korvane {

/// A plot with a label column for each trace, an optional position bar, and zooming and dragging with the mouse.
class ProfessionalPlot : public ClrMngPlot {
  Q_OBJECT

 public:
  // Traces.

  /// False when the name is taken: that trace then only gets the new alias.
  bool AddTrace(const QColor& color, PlotUnitType unit, const std::string& name, const QString& alias,
                const TraceReadouts& readouts = {}, int probe_factor = 1);
  void RemoveTrace(std::string_view name) { RemoveAxis(name); }
  void RemoveAllTraces();
  /// In the order of addition.
  std::vector<professionalaxis*> trace_axes() const;
  void SetCorrelationScale(double bottom, double per_division) { SetAxisRange("Cor", bottom, per_division); }

  /// Raises the range that the axis shows, which moves its trace down.
  virtual void MoveTraceOffset(professionalaxis& axis, double delta);
  /// One step finer or coarser, keeping the value in pixel row `row` where it is.
  virtual void DecreaseScale(professionalaxis& axis, int row) { StepScale(axis, -1, row); }
  virtual void IncreaseScale(professionalaxis& axis, int row) { StepScale(axis, 1, row); }

  // The horizontal axis.

  /// Call UpdateTimeCursorPixels after changing it directly.
  professionalbasictimeaxis& time_axis() const { return static_cast<professionalbasictimeaxis&>(base_time_axis()); }
  /// In hertz also on a logarithmic axis. The window is then kept to the data; see UpdatePosBar.
  void SetTimeAxisRange(AxisRange range, RangeFit fit = RangeFit::kExact) override;
  /// Moves the window by a distance in axis units.
  void ShiftTimeAxis(double distance);
  /// Positive pixels move the picture to the left.
  virtual void ScrollTimeAxis(int pixels) { ShiftTimeAxis(time_axis().PixelsToValue(pixels)); }
  /// Both keep the value in pixel column `column` where it is.
  virtual void ZoomTimeAxisInAt(int column);
  virtual void ZoomTimeAxisOutAt(int column);
  void SetLogFrequencyAxis(bool on);
  bool IsLogFrequencyAxis() const { return time_axis().window().is_logarithmic(); }

  // Layout.

  const PlotLayout& plot_layout() const { return layout_; }
  const LayoutSettings& layout_settings() const { return layout_settings_; }
  /// Nothing without the bar or without data.
  virtual std::optional<WavePosBar> GetPosBar() const;
  const AxisButtons& pos_bar_buttons() const { return pos_bar_buttons_; }

  struct AxisLabel {
    QString text;
    QRect place;
    bool names_end = false;
  };
  /// The labels under the horizontal axis that name values: on a linear axis those of every tenth tick, in the lower
  /// text row; on a logarithmic one those of the decades. Then each end of the axis that lies on no tick and not too
  /// close to such a label: a curve of 64 samples so reads 64 at its end, and a sweep from 1 Hz reads 1 at its start.
  std::vector<AxisLabel> ValueLabels() const;

 protected:
  /// The size of tags, tables and tick labels, in points.
  static constexpr double kTextPoints = 11;

  ProfessionalPlot(PlotClrMng& color_mng, std::unique_ptr<professionalbasictimeaxis> time_axis,
                   const LayoutSettings& layout, QWidget* parent, const PlotOptions& options);

  /// The scales that new traces offer.
  virtual int GetMinScaleIndex() const { return kVoltScales.lowest; }
  virtual int GetMaxScaleIndex() const { return kVoltScales.highest; }

  /// GetDataTimeRange in axis units, with the axis' limits standing in when there is no data.
  AxisRange GetDataRangeOrLimits() const;
  /// The step of which zooming in leaves at least ten.
  virtual double GetMinTimeStep() const;
  /// Runs after every change of the window and cuts it to the data. A window wholly outside becomes `fallback`, or
  /// else the data's range.
  virtual void UpdatePosBar(std::optional<AxisRange> fallback);
  /// UpdatePosBar, then UpdateTimeCursorPixels.
  void SettleTimeAxis(std::optional<AxisRange> fallback = std::nullopt);

  /// The rows that the table needs at the present width.
  virtual int CountTableRows() const { return 0; }
  /// Each trace's `cells` start on a new row.
  int CountRows(int columns, const std::function<int(const TraceReadouts&)>& cells) const;
  /// Runs at the end of every layout.
  virtual void PlaceExtraControls() {}
  /// The colours of the controls that belong to the horizontal axis.
  ControlColors TimeControlColors() const;

  // The stages of painting, in their order. Those down to DrawAxisLabels make the backdrop.
  virtual void DrawBackground(QPainter& painter);
  virtual void FillBackground(QPainter& painter, const QColor& color);
  virtual void DrawPlotFrame(QPainter& painter);
  virtual void DrawGrid(QPainter& painter);
  virtual void DrawLogGrid(QPainter& painter);
  virtual void DrawAxisLabels(QPainter& painter);
  virtual void DrawPosBar(PlotCanvas& canvas);
  // DrawTraces, the cursors and the selection come here.
  virtual void DrawOverlay(QPainter& /*painter*/) {}

  void DrawPosBarFace(QPainter& painter) const;
  void DrawTable(QPainter& painter, int cell_width, const QFont& font,
                 const std::function<QStringList(const TraceReadouts&)>& cells);
  /// Where a label of this size goes under the horizontal axis: centred on `column`, in text row `line`, and moved in
  /// where it would reach a label column or the edge of the window.
  QRect TimeLabelRect(int column, int line, QSize size) const;
  /// The ends among ValueLabels; the grids draw the others, and only plots that ask for them draw these.
  void DrawEndLabels(QPainter& painter) const;

  void SetTimeWindow(AxisRange range) override { time_axis().SetRange(range, RangeFit::kExact); }
  void ForgetGesture() override { gesture_.reset(); }
  void Arrange() override;
  void PaintBackdrop(QPainter& painter) override;
  void PaintFrame(PlotCanvas& canvas) override;
  QRegion PainterZone() const override;
  /// Whether the overlay draws inside the plot area at present, as the traces do.
  virtual bool DrawsOverTraces() const { return false; }
  /// Where DrawOverlay, and what a plot draws on the position bar besides its own, may paint outside the plot area; the
  /// position bar and the cells that the table drew are added to it. All but the label columns, which only the backdrop
  /// paints, unless a plot knows better.
  virtual QRegion OverlayZone() const;
  void OnColorsChanged() override;
  std::optional<QCursor> PointerAt(QPoint point) const override;
  void CancelDrags() override;
  int EndOfRightMargin() const override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  /// Reaches the parent only from where the right button does not zoom.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  /// From a button's press to its release.
  struct Gesture {
    enum class Target { kArea, kLabels, kSelection, kPosBar };

    Target target;
    Qt::MouseButton button;
    QPoint last;
    std::string trace{};  ///< Whose labels were pressed, or what a drag in the area moved last.
    bool moved = false;
  };

  void ConnectAxisControls(professionalaxis& axis);
  void StepScale(professionalaxis& axis, int steps, int row);
  professionalaxis* FindTraceAxis(std::string_view name) const;
  professionalaxis* AxisAt(QPoint point, QRect LabelColumn::*part) const;
  bool IsOnPosBarWindow(QPoint point) const;
  bool IsAreaFreeAt(QPoint point) const;
  std::optional<Gesture> BeginGesture(QPoint point, Qt::MouseButton button) const;
  void DragArea(QPoint point);
  professionalaxis* ChooseDraggedAxis(QPoint from, QPoint to) const;
  void Click(const Gesture& gesture);

  void DrawDottedGrid(QPainter& painter, const std::vector<Tick>& ticks) const;
  void DrawTimeTick(QPainter& painter, int column) const;
  /// Decades before the window are labelled too, left of the plot area, unless a label column would cover them.
  std::optional<QRect> DecadeLabelRect(const Tick& decade) const;
  void DrawSelection(QPainter& painter) const;

  const LayoutSettings layout_settings_;
  PlotLayout layout_;
  QRegion table_cells_;  ///< What the table drew in the last frame, with room for glyphs that reach past their boxes.
  AxisButtons pos_bar_buttons_;
  std::optional<Gesture> gesture_;
  WheelNotches touch_pad_;
};

}  // namespace korvane
