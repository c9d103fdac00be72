#pragma once

#include <QCursor>
#include <QImage>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "axes/area_selection.h"
#include "platform/status.h"
#include "plot/base/overview_layer.h"
#include "plot/base/plot_cursors.h"
#include "plot/base/trace_painter.h"
#include "plot/drawing/plot_canvas.h"
#include "plot/drawing/plot_fonts.h"
#include "plot/drawing/pointer_images.h"
#include "plot/plot_colors.h"

namespace korvane {

class WaveMng;

/// What programs choose differently.
struct PlotOptions {
  int font_height = 0;                           ///< 0 is the user interface's, or less in a small plot.
  bool change_notices = true;                    ///< Whether TraceScaleChanged is sent.
  int axis_value_decimals = kAxisValueDecimals;  ///< Of the time cursors' read-out.
};

struct ReadoutLine {
  QString text;
  QColor color;
};

/// The base of every plot: colours, the traces with their axes, two cursors, and the paint cycle.
///
/// Traces are known by name; an operation on a name that no trace has does nothing. Every operation schedules the
/// repaint that it needs. After writing to the wave store or to read-out records, call update().
class ClrMngPlot : public QWidget {
  Q_OBJECT

 public:
  ~ClrMngPlot() override;

  /// The store outlives the plot or is taken away first. Without one, neither traces nor cursors are drawn.
  void SetWaveMng(const WaveMng* store);
  /// Repaints after new data, copying only what changed: the frame is drawn at once, and only the squares that it or
  /// the one before it changed go to the screen. A repaint that something else asks for meanwhile draws anew.
  void ShowNewData();
  /// The same at once, for a caller that runs once for all the data that came: what ShowNewData asked for before is
  /// drawn with it.
  void DrawNewData();
  const WaveMng* wave_mng() const { return store_; }
  /// Whether the wave store holds any track.
  bool HasTracks() const;

  /// Places everything anew. Resizing, adding and removing traces do this; the owner calls it when show flags changed.
  void LayoutPlot();
  const PlotAreaInfo& area() const { return area_; }
  /// Each layout may choose them anew.
  const PlotFonts& fonts() const { return fonts_; }
  PlotGeometry Geometry() const;

  // Colours.

  const PlotPalette& colors() const { return palette_; }
  void SetBackgroundColor(const QColor& color) { Recolor(palette_.background, color); }
  void SetOutBackgroundColor(const QColor& color) { Recolor(palette_.out_background, color); }
  void SetGridColor(const QColor& color) { Recolor(palette_.grid, color); }
  void SetPosBarBackgroundColor(const QColor& color) { Recolor(palette_.pos_bar_background, color); }
  void SetPosBarLightColor(const QColor& color) { Recolor(palette_.pos_bar_light, color); }
  void SetPosBarTextColor(const QColor& color) { Recolor(palette_.pos_bar_text, color); }
  void SetFontColor(const QColor& color) { Recolor(palette_.text, color); }
  void SetXAxisColor(const QColor& color);
  void SetTraceColor(std::string_view name, const QColor& color);
  /// The colour manager's when the plot has no such trace.
  QColor GetTraceColor(std::string_view name) const;

  // Traces.

  const ValueAxes& axes() const { return axes_; }
  QStringList GetTraceAliases() const;
  std::string GetTraceNameByAlias(const QString& alias) const;
  QString GetTraceAlias(std::string_view name) const;
  void SetTraceUnit(std::string_view name, PlotUnitType unit);
  PlotUnitType GetTraceUnit(std::string_view name) const;
  /// 1, 10, 100 or 1000. The trace stays where it is and its scale reads differently.
  void SetProbeFactor(std::string_view name, int factor);
  std::optional<AxisRange> GetAxisRange(std::string_view name) const { return Geometry().GetAxisRange(name); }
  /// What the axis would show after FitAxisToRange.
  AxisRange GetAxisLimits(std::string_view name, AxisRange range) const {
    return Geometry().GetAxisLimits(name, range);
  }
  void FitAxisToRange(std::string_view name, AxisRange range);
  /// Takes the finest scale that is not below `per_division`, from `bottom` upwards.
  void SetAxisRange(std::string_view name, double bottom, double per_division);
  /// The same choice of scale, with the zero line at `zero_fraction` of the height.
  void SetAxisScaleForFraction(std::string_view name, double per_division, double zero_fraction);
  int ValueToPixelByName(std::string_view name, double value) const;
  /// In hertz also on a logarithmic axis.
  AxisRange GetTimeAxisRange() const { return Geometry().GetTimeAxisRange(); }
  /// In hertz also on a logarithmic axis. A family may keep the window to its data.
  virtual void SetTimeAxisRange(AxisRange range, RangeFit fit = RangeFit::kExact) = 0;

  /// Among the traces whose envelope, as last drawn, surrounds the point: the nearest one's name, or "".
  std::string FindNearestTrace(QPoint point) const;
  /// That trace's distance in pixels.
  std::optional<int> GetTraceHitDistance(QPoint point) const;

  /// The DrawStyle bits that the plot offers.
  virtual unsigned GetDrawStyleMask() const { return kDrawSamplePoints | kDrawVectors; }
  unsigned GetDrawStyle() const { return draw_style_; }
  void SetDrawStyle(unsigned style);

  // Cursors.

  virtual bool HasTimeCursors() const { return true; }
  virtual bool HasValueCursors() const { return true; }
  virtual bool HasTrackCursors() const { return true; }
  const PlotCursors& cursors() const { return cursors_; }
  /// Switching a mode on, even again, puts both cursors at their starting places.
  void ShowCursors(CursorMode mode);
  void HideCursors() { ShowCursors(CursorMode::kOff); }
  void ShowTimeCursors(bool on) { SwitchCursors(CursorMode::kTime, on); }
  void ShowValueCursors(bool on) { SwitchCursors(CursorMode::kValue, on); }
  void ShowTrackCursors(bool on) { SwitchCursors(CursorMode::kTrack, on); }
  bool AreCursorsOff() const { return !cursors_.shown(); }
  bool IsTimeCursors() const { return cursors_.mode() == CursorMode::kTime; }
  bool IsValueCursors() const { return cursors_.mode() == CursorMode::kValue; }
  bool IsTrackCursors() const { return cursors_.mode() == CursorMode::kTrack; }
  bool IsCursorEnabled() const { return cursors_.enabled(); }
  void EnableCursors(bool on);
  void SetCursor1Source(const QString& alias) { BindCursor(0, GetTraceNameByAlias(alias)); }
  void SetCursor2Source(const QString& alias) { BindCursor(1, GetTraceNameByAlias(alias)); }
  QString GetCursor1Alias() const { return GetTraceAlias(cursors_[0].source); }
  QString GetCursor2Alias() const { return GetTraceAlias(cursors_[1].source); }
  /// Binds a cursor whose trace is gone to the first trace.
  void ValidateCursorSources();
  /// The block in the plot's top right corner. Trace values are those last drawn.
  std::vector<ReadoutLine> GetCursorReadout() const;

  /// To be called by whoever changed an axis directly: cursors and controls follow, and the notices go out.
  void UpdateCursorsForAxis(basicaxis_value& axis);
  void UpdateTimeCursorPixels();

  /// Replaces both pointer images by those of the program's resources: the first is shown over what can be dragged,
  /// the second while it is. False when one cannot be loaded; the plain pointer then takes its place.
  [[nodiscard]] bool LoadCursorIcons(const PointerImages& images);

  /// For the window that holds the plot, when a press of a mouse button that is under way has made it the active one:
  /// if that press is on the plot, it only gives the plot the focus, and does not click, drag or zoom.
  void IgnorePressUnderWay() { activating_press_ = ActivatingPress::kExpected; }

  /// Builds a pass/fail mask from the present trace. False in a plot that has none.
  virtual bool CreateMask() { return false; }

  // Area selection.

  virtual bool CanSelectArea() const { return true; }
  /// Switching it on hides the cursors and forgets the last selection.
  void SetAreaSelection(bool on);
  bool IsAreaSelection() const { return selection_mode_; }
  /// Whether a band is selected and there are tracks.
  bool HasSelection() const;
  /// The band in axis units, cut to the data.
  AxisRange GetSelectionRange() const;
  /// "T1= ...", "T2= ..." and "|T1-T2|= ...", as drawn on the band.
  QStringList GetSelectionTexts() const;
  /// Shows the band across the whole area.
  void ZoomToSelection();

  /// "Measure Display": whether the table of read-outs is given room.
  bool IsTableShown() const { return table_shown_; }
  void ShowTable(bool shown);

  // Painting.

  /// Draws this plot's traces into its plot area on any canvas, also on another plot's.
  virtual void DrawTraces(PlotCanvas& canvas);
  /// The plot as it would look now, shown or not, with the faces of its scale lists.
  QImage RenderPicture();
  /// The extension chooses the type; see ListImageEncoderTypes.
  Status SavePicture(const std::filesystem::path& path);

  QSize sizeHint() const override { return {800, 500}; }

 signals:
  /// Sent at once, from within the call that changed what Geometry() answers.
  void GeometryChanged();
  /// A trace's scale or offset changed. Sent at most once a second, with the trace that changed last.
  void TraceScaleChanged(const std::string& name);

 protected:
  /// Which of a track's two envelope caches a drawing uses. Hit tests and cursors read the main one.
  enum class Envelope { kMain, kOverview };

  ClrMngPlot(PlotClrMng& color_mng, std::unique_ptr<basictimeaxis> time_axis, QWidget* parent,
             const PlotOptions& options);

  /// Sets the plot area, the time axis' strip and the value axes' rows for client_size().
  virtual void Arrange() = 0;
  /// What changes with axes, size and colours only. It is kept between repaints; see InvalidateBackdrop.
  virtual void PaintBackdrop(QPainter& painter) = 0;
  /// Everything else, on a copy of the backdrop.
  virtual void PaintFrame(PlotCanvas& canvas) = 0;
  /// Runs first in every repaint.
  virtual void PrepareFrame() {}
  /// Where PaintFrame may draw with the painter, in logical pixels; traces write into the plot area or into this zone,
  /// and what they write is known without it. Everything, unless a plot knows better.
  virtual QRegion PainterZone() const { return QRect({0, 0}, client_size_); }
  virtual void OnColorsChanged() {}
  /// The mouse pointer to show at this point; none for the arrow.
  virtual std::optional<QCursor> PointerAt(QPoint point) const;
  /// The mouse moves with no button down. A drag that is still open lost its release, to a dialog perhaps.
  virtual void CancelDrags() { cursors_.Release(); }
  /// What the overlay draws just above the plot area; the cursors' labels keep clear of it.
  virtual QRect OverlayAboveArea() const { return {}; }
  /// The column in which the room for the cursors' labels ends, right of the plot area.
  virtual int EndOfRightMargin() const { return client_size_.width(); }
  /// Whether the time cursors' read-out adds the traces' values, and the row 1/|ΔX|.
  virtual bool ShowsTrackValues() const { return true; }
  virtual bool ShowsInverseDelta() const { return false; }

  /// The size for which the plot is laid out: the widget's, unless that became too small for anything.
  QSize client_size() const { return client_size_; }
  /// For Arrange: makes the fonts as large as leaves the plot area room, unless the options fix their height.
  /// `lay_out` returns the area that fonts() would leave; its last call is for the fonts that were chosen.
  void ChooseFonts(const std::function<PixelRect()>& lay_out);
  void SetPlotArea(const PixelRect& rect) { area_.rect = rect; }
  basictimeaxis& base_time_axis() const { return *time_axis_; }
  /// The pointer images, none until they are loaded.
  const std::optional<QCursor>& hover_pointer() const { return hover_pointer_; }
  const std::optional<QCursor>& drag_pointer() const { return drag_pointer_; }
  /// What the tracks span, in their own units; nothing without tracks.
  virtual std::optional<AxisRange> GetDataTimeRange() const;
  /// Sets the window in axis units, as exactly as the family's axis can, and without keeping it to the data.
  virtual void SetTimeWindow(AxisRange range) = 0;

  const std::optional<AreaSelection>& selection() const { return selection_; }
  /// A press in the area while the selection is on.
  void BeginSelection(int column);
  void DragSelectionTo(int column);
  /// The family's press or drag in progress no longer applies, since the selection was switched.
  virtual void ForgetGesture() {}

  void AddAxis(std::unique_ptr<basicaxis_value> axis);
  void RemoveAxis(std::string_view name);
  void BindCursor(int index, std::string name);
  void DeactivateCursors();
  /// For changes to the backdrop that are none of axes, layout or colours.
  void InvalidateBackdrop();

  void DrawPointTraces(PlotCanvas& canvas, const PixelRect& rect, AxisRange x_range, Envelope envelope);
  /// The overview of `whole` in the position bar, between `light` and `veil` outside the window; see OverviewLayer.
  void DrawOverview(PlotCanvas& canvas, const PixelRect& bar, AxisRange whole, const std::array<QRect, 2>& outside,
                    const QColor& light, const QColor& veil);
  /// A plot that draws X-Y dots calls this in every frame, before anything else of the frame reaches into `rect`.
  void DrawXYTraces(PlotCanvas& canvas, const PixelRect& rect, AxisRange x_range);
  /// Lines, handles and read-out of whichever mode is on.
  void DrawCursors(QPainter& painter) const;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct TraceHit {
    const basicaxis_value* axis;
    int distance;
  };

  void Recolor(QColor& target, const QColor& color);
  void SwitchCursors(CursorMode mode, bool on);
  void PublishGeometry();
  void FollowSize();
  const QImage& RenderFrame();
  void DrawAhead();
  /// Asks for a repaint of what the screen does not show yet: `from_frame` from the frame as it is, else drawn anew.
  void ShowUnshown(bool from_frame);
  std::optional<TraceHit> HitTrace(QPoint point) const;

  std::optional<double> TrackValueAt(const PlotCursor& cursor) const;
  std::vector<ReadoutLine> TimeCursorReadout() const;
  std::vector<ReadoutLine> ValueCursorReadout() const;
  QColor DifferenceColor() const;
  void DrawCursorLine(QPainter& painter, int index) const;
  void DrawCursorHandles(QPainter& painter) const;
  QRect CursorLabelRect(const Pointer& handle, QSize size) const;
  void DrawCursorReadout(QPainter& painter) const;

  PlotClrMng& color_mng_;
  const PlotOptions options_;
  PlotFonts fonts_;
  const WaveMng* store_ = nullptr;
  QSize client_size_;
  PlotAreaInfo area_;
  PlotPalette palette_;
  std::unique_ptr<basictimeaxis> time_axis_;
  ValueAxes axes_;
  PlotCursors cursors_;
  unsigned draw_style_ = kDrawVectors;
  bool selection_mode_ = false;
  std::optional<AreaSelection> selection_;
  bool table_shown_ = true;
  std::optional<QCursor> hover_pointer_;
  std::optional<QCursor> drag_pointer_;

  PlotGeometry published_;
  std::optional<std::string> changed_trace_;

  TracePainter trace_painter_;
  QImage backdrop_;
  bool backdrop_stale_ = true;
  QImage frame_;
  DirtyTiles dirty_;  ///< Where the frame differs from the backdrop.
  DotLayer dots_;     ///< And where X-Y dots make it differ.
  OverviewLayer overview_;
  KeptTexts texts_;  ///< The texts of the frame before, to be put back where this one draws them the same.
  QRegion changed_;  ///< What the last drawing changed in the frame, in device pixels.
  QRegion reach_;    ///< Where the last drawing could change the frame: the painter's zone and the plot area.
  QRegion unshown_;  ///< What the frame changed and the screen does not show yet, in logical pixels.
  bool drawing_ahead_ = false;
  std::optional<QRegion> drawn_ahead_;  ///< What the plot asked to put on the screen from the frame as it is.

  enum class ActivatingPress { kNone, kExpected, kHeld };
  ActivatingPress activating_press_ = ActivatingPress::kNone;
};

}  // namespace korvane
