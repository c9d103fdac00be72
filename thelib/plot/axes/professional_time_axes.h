#pragma once

#include <QString>

#include "plot/axes/time_axis.h"

namespace korvane {

/// The horizontal axis of a ProfessionalPlot. Values are in axis units: decades on a logarithmic axis.
class professionalbasictimeaxis : public basictimeaxis {
 public:
  /// Stand in for the data's range while the plot has no data. In hertz also on a logarithmic axis.
  const AxisRange& limits() const { return limits_; }

  /// A caption, for the plots that draw one.
  const QString& label() const { return label_; }
  void SetLabel(const QString& label) { label_ = label; }
  /// The decimals of plain-number tick labels.
  int label_precision() const { return kLabelPrecision; }

  virtual void SetRange(AxisRange range, RangeFit fit) { window().SetRange(range, fit); }
  /// What the position bar's "Reset" does, given the range of the data.
  virtual void ResetRange(AxisRange data) { SetRange(data, RangeFit::kExact); }
  double GetTickStep() const { return window().GetTickStep(); }
  /// Widens the window to whole tick steps.
  void AlignToTicks();

  /// Both keep the value under `column`. False when the axis cannot go any finer.
  virtual bool ZoomInAt(int column, double min_step) = 0;
  virtual void ZoomOutAt(int column) = 0;

 protected:
  professionalbasictimeaxis(AxisRange limits, ScaleIndexRange offered);

  void SetSpanKeeping(int column, double span);

 private:
  static constexpr int kLabelPrecision = 2;

  AxisRange limits_;
  QString label_;
};

/// A free window that zooms by factors of two, down to ten steps of `min_step`.
class professionalrecordtimeaxis : public professionalbasictimeaxis {
 public:
  /// The limits are (start, span) too.
  professionalrecordtimeaxis(double start, double span, ScaleIndexRange offered);

  bool ZoomInAt(int column, double min_step) override;
  void ZoomOutAt(int column) override;
  /// Both leave the window ending at `anchor`.
  bool ZoomInAround(double anchor, double min_step);
  void ZoomOutFrom(double anchor);

 private:
  bool CanHalve(double min_step) const;
};

/// The oscilloscope's axis: nanoseconds from the trigger point.
class professionaldsotimeaxis : public professionalrecordtimeaxis {
 public:
  static constexpr double kTriggerTime = 0;

  professionaldsotimeaxis(double start, double span)
      : professionalrecordtimeaxis(start, span, kOscilloscopeTimeScales) {}

  /// An even number of tick steps about the trigger point, whatever the data.
  void ResetRange(AxisRange data) override;
};

/// An axis that always shows a step of the 1-2-5 table per division, and zooms one step at a time.
class professionalsteptimeaxis : public professionalbasictimeaxis {
 public:
  explicit professionalsteptimeaxis(AxisRange range);

  int GetScaleIndex() const { return window().offered.AtMost(GetPerDivision()); }

  /// Snaps also when asked to be exact.
  void SetRange(AxisRange range, RangeFit fit) override;
  bool ZoomInAt(int column, double min_step) override;
  void ZoomOutAt(int column) override;
  /// Takes the finest step that covers the range, and centres on the range's middle truncated to whole steps.
  void CenterOnStep(AxisRange range);
  void CenterZero(int scale_index);

 private:
  double SpanAt(int scale_index) const { return window().divisions * ScaleStep(scale_index); }
};

}  // namespace korvane
