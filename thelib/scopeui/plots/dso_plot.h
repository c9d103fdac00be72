#pragma once

#include <QRegion>

#include "plot/professional/professional_plot.h"
#include "scope/level_drag.h"
#include "scope/run_state.h"
#include "scopeui/plots/dso_readouts.h"

namespace korvane {

/// The oscilloscope screen: time from the trigger point, run state, trigger marks and the table of measurements.
class ProfessionalDsoPlot : public ProfessionalPlot {
  Q_OBJECT

 public:
  ProfessionalDsoPlot(PlotClrMng& color_mng, const DsoReadouts& readouts, QWidget* parent = nullptr,
                      const PlotOptions& options = {});

  /// The status tag blinks while `frame_counter` keeps changing, and is plain while it is 0.
  void SetRunState(ChannelStatus state, int frame_counter);
  /// "Auto", "Run", "Wait" or "Stop".
  QString GetStatusText() const;
  bool IsBlinkOn() const { return blink_.on(); }

  /// A rolling window ends at time 0, and scrolls only after a single shot.
  void SetRollMode(bool on);

  /// Ignored while the user drags the level: the source's answer to an earlier report would pull it back.
  void SetTriggerLevel(double volts);
  double GetTriggerLevel() const { return level_.level(); }
  /// The mark of the trigger time above the plot area.
  Pointer GetTimePointer() const;
  /// The pointer by which the level is dragged; none in roll mode or when the trigger channel has no trace.
  std::optional<Pointer> GetLevelPointer() const;
  /// The sample rate and the hardware counter's reading, as far as they are shown.
  QStringList GetRateLabels() const;

  void ScrollTimeAxis(int pixels) override;
  void ZoomTimeAxisInAt(int column) override;
  void ZoomTimeAxisOutAt(int column) override;
  /// Refuses when the trace is so far offset that the board could not follow.
  void DecreaseScale(professionalaxis& axis, int row) override;
  std::optional<WavePosBar> GetPosBar() const override;

 signals:
  /// The user dragged the level. Sent at most every 200 ms, and always with the last level.
  void TriggerLevelChanged(double volts);

 protected:
  bool ShowsInverseDelta() const override { return true; }
  void UpdatePosBar(std::optional<AxisRange> fallback) override;
  int CountTableRows() const override;
  void DrawPosBar(PlotCanvas& canvas) override;
  void DrawOverlay(QPainter& painter) override;
  bool DrawsOverTraces() const override { return level_.IsDragging(); }
  /// The tags and rate labels that the last frame drew, and the trigger's pointers.
  QRegion OverlayZone() const override;
  /// The trigger's pointer on the position bar, where the bar shows time 0.
  std::optional<Pointer> GetBarPointer() const;
  QRect OverlayAboveArea() const override { return roll_mode_ ? QRect() : GetTimePointer().HitRect(); }
  std::optional<QCursor> PointerAt(QPoint point) const override;
  void CancelDrags() override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  /// In font heights.
  static constexpr int kCellWidth = 9;

  professionaldsotimeaxis& dso_axis() const { return static_cast<professionaldsotimeaxis&>(time_axis()); }
  bool IsPinned() const { return IsRollPinned(roll_mode_, run_state_); }
  const professionalaxis* GetTriggerAxis() const;
  bool IsOnLevelPointer(QPoint point) const;

  /// Returns where the tag went.
  QRect DrawStatusTag(QPainter& painter);
  /// The tags stop short of left_limit.
  void DrawTriggerInfo(QPainter& painter, int left_limit);
  void DrawTriggerLevel(QPainter& painter) const;
  void DrawRateLabels(QPainter& painter);
  /// The row of the rate labels ends here.
  int RateLabelsBottom() const;

  DsoReadouts readouts_;
  ChannelStatus run_state_ = ChannelStatus::kNone;
  RunBlink blink_;
  bool roll_mode_ = false;
  TriggerLevelDrag level_;
  QRegion tags_;  ///< Where the last frame drew its tags, with the room that their faces and glyphs may take.
};

}  // namespace korvane
