#pragma once

#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/axes/time_axis.h"
#include "plot/axes/value_axis.h"
#include "plot/base/clr_mng_plot.h"

namespace korvane::lumet {

/// The vertical axis of one trace of a simple plot: its scale, and the marker in the left margin that stands for the
/// trace's zero line.
class simpleaxis : public basicaxis_value {
 public:
  using basicaxis_value::basicaxis_value;

  /// The row of the zero line, which may lie outside the axis.
  int ReferenceRow() const;
  /// The zero line measured from the middle of the axis, in the trace's unit.
  double GetPosition() const { return -(scale().GetBottom() + GetSpan() / 2); }

  QRect marker;  ///< Where the marker was drawn last.
  std::optional<QPoint> marker_drag;
};

/// A horizontal axis that always shows a whole step of the 1-2-5 table per division, about an anchor: the middle of
/// the window, or its right end in roll mode.
class simpletimeaxis : public basictimeaxis {
 public:
  simpletimeaxis(TimeAxisType type, ScaleIndexRange offered, int scale_index);

  int scale_index() const { return scale_index_; }
  /// Keeps the value at the anchor.
  void SetScaleIndex(int index);
  /// The first offered index whose step is at least `per_division`.
  void SetScaleFor(double per_division);
  double GetAnchorValue() const { return anchor_at_end_ ? GetEnd() : GetStart() + GetSpan() / 2; }
  void SetAnchorValue(double value);
  void SetAnchorAtEnd(bool at_end) { anchor_at_end_ = at_end; }

 private:
  int scale_index_;
  bool anchor_at_end_ = false;
};

/// The plot of the knob edition: a framed graticule of crosses, a marker per trace in the left margin that the mouse
/// drags, a position bar above the area with a miniature of the whole record, area selection, panning, and the arrow
/// keys that move the traces by a pixel. Sizes are multiples of the font height h. For the UI thread.
class SimplePlot : public ClrMngPlot {
  Q_OBJECT

 public:
  // Traces.

  /// False when the name is taken; nothing changes then.
  bool AddTrace(const std::string& name, const QColor& color, PlotUnitType unit, const TraceReadouts& readouts = {});
  void RemoveTrace(std::string_view name) { RemoveAxis(name); }
  void RemoveAllTraces();
  std::vector<simpleaxis*> trace_axes() const;
  simpleaxis* FindTrace(std::string_view name) const;

  /// The finest offered step at or above `per_division`, with the bottom at `bottom`.
  void SetTraceScaleAt(std::string_view name, double bottom, double per_division);
  /// The same step choice, keeping the zero line on its row.
  void SetTraceScaleKeepLevel(std::string_view name, double per_division);
  /// 0 without such a trace.
  double GetTraceScale(std::string_view name) const;
  double GetTraceBottom(std::string_view name) const;
  /// The zero line from the middle, in the trace's unit; 0 without such a trace.
  double GetTracePosition(std::string_view name) const;
  /// Moves the zero line there, or onto the nearer edge when that is outside. Returns where it went.
  double SetTracePosition(std::string_view name, double position);
  /// Raises what the axis shows by `delta` in the trace's unit, which moves the trace down.
  void MoveTraceOffset(simpleaxis& axis, double delta);

  // The horizontal axis.

  simpletimeaxis& time_axis() const { return static_cast<simpletimeaxis&>(base_time_axis()); }
  /// Keeps the step of the table and the anchor: the range's middle becomes the anchor value.
  void SetTimeAxisRange(AxisRange range, RangeFit fit = RangeFit::kExact) override;
  /// The window moves by `dt`, as far as it keeps some of the data in view.
  void ScrollTime(double dt);
  /// Positive pixels move the traces to the left.
  void ScrollPixels(int dx);
  bool CanScroll(double dt) const;
  /// Puts the middle of the window at `t`.
  void CentreTimeAt(double t);
  /// Frequency axes only: logarithmic or linear.
  virtual void SetLogFrequencyAxis(bool on);

  /// The rectangles of the last layout.
  QRect PosBarRect() const { return pos_bar_; }
  /// The part of the bar that stands for the window, as last drawn.
  QRect BarWindowRect() const { return bar_window_; }
  /// Text rows under the plot area.
  int RowsBelow() const { return rows_below_; }

 signals:
  /// The user has dragged or panned the window, or nudged it with the keys.
  void TimeWindowMoved();

 protected:
  SimplePlot(PlotClrMng& color_mng, std::unique_ptr<simpletimeaxis> time_axis, bool pos_bar, QWidget* parent);

  void SetRowsBelow(int rows) { rows_below_ = rows; }
  /// Keeps a text row free above the position bar, for what the top strip writes. On at first.
  void SetTitleRow(bool on) { title_row_ = on; }
  virtual int GetMinScaleIndex() const { return 0; }
  virtual int GetMaxScaleIndex() const { return kScaleCount - 1; }
  /// Called at the start of each layout, to count the rows that the tables need.
  virtual void CountRows() {}

  void Arrange() override;
  void PaintBackdrop(QPainter& painter) override;
  void PaintFrame(PlotCanvas& canvas) override;

  virtual void FillBackground(QPainter& painter);
  virtual void DrawGrid(QPainter& painter);
  void DrawLogGridFrame(QPainter& painter);
  void DrawDecadeLines(QPainter& painter);
  virtual void DrawPosBar(PlotCanvas& canvas);
  /// The traces over the whole record, into the bar.
  void DrawMiniature(PlotCanvas& canvas);
  void DrawTraceMarkers(QPainter& painter);
  void DrawPositionLabel(QPainter& painter, const simpleaxis& axis) const;
  void DrawTimeLabel(QPainter& painter) const;
  virtual void DrawInfo(QPainter& /*painter*/) {}
  virtual void DrawOverlay(QPainter& /*painter*/) {}
  void DrawSelectionOverlay(QPainter& painter) const;
  /// A box of the information row: filled, framed, and its lines from the top.
  void DrawBox(QPainter& painter, const QRect& box) const;
  /// The rows that the traces' cells take in cells `cell_width` font heights wide; each trace starts a row.
  int CountTableRows(double cell_width) const;
  /// Whether a trace has cells to show.
  bool AnyTableCells() const;
  /// The traces' cells in their colours, a trace to a fresh row.
  void DrawTable(QPainter& painter, const QRect& block, double cell_width) const;

  /// The room of the information row and the table under the plot area, in rows.
  QRect RowsRect(double from_rows, double to_rows) const;
  double h() const { return fonts().height(); }
  const QRect& top_strip() const { return top_strip_; }
  bool pos_bar_shown() const { return pos_bar_shown_; }
  void SetBarWindow(const QRect& window) { bar_window_ = window; }
  /// The span that the bar shows; empty while there is no data.
  std::optional<AxisRange> bar_range() const { return bar_range_; }

  std::optional<QCursor> PointerAt(QPoint point) const override;
  void CancelDrags() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void SetTimeWindow(AxisRange range) override;
  void UpdateBarRange();
  simpleaxis* DraggedMarker() const;

  bool title_row_ = true;
  bool pos_bar_shown_;
  int rows_below_ = 3;
  QRect top_strip_;
  QRect pos_bar_;
  QRect bar_window_;
  std::optional<AxisRange> bar_range_;
  std::optional<QPoint> bar_drag_;
  std::optional<QPoint> pan_;
};

/// The grid colour's pen width: a sixteenth of h, at least one pixel.
int ThinPen(double h);

}  // namespace korvane::lumet
