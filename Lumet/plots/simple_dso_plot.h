#pragma once

#include <functional>
#include <vector>

#include "Lumet/plots/simple_plot.h"
#include "plot/drawing/pointers.h"
#include "scope/level_drag.h"
#include "scope/passfail/mask.h"
#include "scope/run_state.h"
#include "scopeui/plots/dso_readouts.h"

namespace korvane {
class SbqPassFailInfo;
}

namespace korvane::lumet {

/// The oscilloscope screen of the knob edition: time from the trigger point, the blinking run tag, the trigger's
/// read-out with a level pointer to drag, the trigger position pointer, the boxes of the time base, the counter and
/// each trace, and the table of measurements. In roll mode the newest sample stands at the right edge.
class SimpleDsoPlot : public SimplePlot {
  Q_OBJECT

 public:
  /// The probe, coupling, rate and size that a trace's box prints; null for a trace that has none.
  using MeasureOf = std::function<const ViewMeasureInfo*(std::string_view trace)>;

  SimpleDsoPlot(PlotClrMng& color_mng, const DsoReadouts& readouts, MeasureOf measure_of, QWidget* parent = nullptr);

  void SetRunState(ChannelStatus state, int frame_counter);
  QString GetStatusText() const;
  void SetRollMode(bool on);

  /// Ignored while the user drags the level.
  void SetTriggerLevel(double volts);
  double GetTriggerLevel() const { return level_.level(); }
  /// Nothing in roll mode or without a trace of the trigger channel.
  std::optional<Pointer> GetLevelPointer() const;
  std::optional<Pointer> GetTimePointer() const;

  /// The first offered step at or above `ns_per_division`.
  void SetTimeScaleFor(double ns_per_division);
  /// The sizes of the information boxes and the table, as the last paint placed them.
  QRect TimeBox() const;
  /// Empty while the counter has nothing to show.
  QRect CounterBox() const;
  /// One for each trace, in their order: as wide as the time box, or narrower where the row has less room.
  std::vector<QRect> TraceBoxes() const;
  QRect TableRect() const;
  /// The lines of the boxes, in their order, for the table too.
  QStringList TimeBoxLines() const;
  QStringList TraceBoxLines(const simpleaxis& axis) const;
  QString CounterText() const;

 signals:
  /// The user dragged the level. Sent at most every 400 ms, with the last level.
  void TriggerLevelChanged(double volts);

 protected:
  int GetMinScaleIndex() const override { return 24; }
  int GetMaxScaleIndex() const override { return 43; }
  bool ShowsInverseDelta() const override { return true; }
  void CountRows() override;
  void DrawPosBar(PlotCanvas& canvas) override;
  void DrawInfo(QPainter& painter) override;
  void DrawOverlay(QPainter& painter) override;
  std::optional<QCursor> PointerAt(QPoint point) const override;
  void CancelDrags() override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const simpleaxis* GetTriggerAxis() const;
  void DrawStatusTag(QPainter& painter) const;
  void DrawTriggerInfo(QPainter& painter) const;
  void DrawTriggerLevel(QPainter& painter) const;
  void DrawBoxes(QPainter& painter) const;
  void DrawTable(QPainter& painter) const;

  DsoReadouts readouts_;
  MeasureOf measure_of_;
  ChannelStatus run_state_ = ChannelStatus::kNone;
  RunBlink blink_;
  bool roll_mode_ = false;
  TriggerLevelDrag level_;
  std::optional<QPoint> position_drag_;
};

/// The oscilloscope plot with the pass/fail mask of one channel, drawn while the test's dialog shows it. Frames are
/// tested on the calculation thread, from Geometry().
class SimplePassFailDsoPlot : public SimpleDsoPlot {
  Q_OBJECT

 public:
  /// `test` outlives the plot.
  SimplePassFailDsoPlot(PlotClrMng& color_mng, const DsoReadouts& readouts, MeasureOf measure_of, SbqPassFailInfo& test,
                        QWidget* parent = nullptr);

  /// False when none of the mask channel's trace is in view.
  bool CreateMask() override;

 protected:
  void Arrange() override;
  void PrepareFrame() override;
  void FillBackground(QPainter& painter) override;

 private:
  SbqPassFailInfo& test_;
  std::optional<std::vector<MaskPoint>> drawn_mask_;
};

}  // namespace korvane::lumet
