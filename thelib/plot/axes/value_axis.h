#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plot/axes/pixels.h"
#include "plot/value_format.h"
#include "scope/axes/value_scale.h"
#include "scope/readouts.h"

namespace korvane {

/// The records from which a plot prints a trace's block of its table. They belong to the view, outlive the trace and
/// are written on the UI thread only. A trace without them has no block.
struct TraceReadouts {
  TraceReadouts() = default;
  TraceReadouts(const MeasureShowFlags* flags, const ViewMeasureInfo* info) : measure_flags(flags), measures(info) {}
  TraceReadouts(const FftShowFlags* flags, const ViewHarmonicInfo* info) : fft_flags(flags), harmonics(info) {}

  const MeasureShowFlags* measure_flags = nullptr;
  const ViewMeasureInfo* measures = nullptr;
  const FftShowFlags* fft_flags = nullptr;
  const ViewHarmonicInfo* harmonics = nullptr;
};

/// What a value axis knows of its trace.
struct TraceInfo {
  std::string name;  ///< The key towards the wave store and the colour manager.
  QString alias;     ///< What the user reads.
  QColor color;
  PlotUnitType unit = PlotUnitType::kVolts;
  TraceReadouts readouts{};
  int pen_width = 1;
};

/// The vertical axis of one trace: its scale and the pixel rows that this covers.
/// Whoever changes the scale tells the plot with ClrMngPlot::UpdateCursorsForAxis.
class basicaxis_value {
 public:
  basicaxis_value(TraceInfo trace, const ValueScale& scale) : trace_(std::move(trace)), scale_(scale) {}
  virtual ~basicaxis_value() = default;

  const std::string& name() const { return trace_.name; }
  const QColor& color() const { return trace_.color; }
  TraceInfo& trace() { return trace_; }
  const TraceInfo& trace() const { return trace_; }
  ValueScale& scale() { return scale_; }
  const ValueScale& scale() const { return scale_; }

  double GetTop() const { return scale_.GetTop(); }
  double GetSpan() const { return scale_.GetSpan(); }

  void SetPixelRows(int top, int height);
  int GetTopPixel() const { return top_; }
  int GetBottomPixel() const { return top_ + height_; }
  int GetPixelHeight() const { return height_; }

  int ValueToPixel(double value) const;
  double PixelToValue(int row) const { return scale_.GetBottom() + PixelsToValue(GetBottomPixel() - row); }
  /// A vertical distance as a difference of values.
  double PixelsToValue(int pixels) const { return GetSpan() * pixels / height_; }

  /// Lets an axis that has controls bring them in line with its scale and unit.
  virtual void SyncScaleCombo() {}

 private:
  TraceInfo trace_;
  ValueScale scale_;
  int top_ = 0;
  int height_ = 1;
};

using ValueAxes = std::vector<std::unique_ptr<basicaxis_value>>;

/// Null when no axis has that name.
basicaxis_value* FindAxis(const ValueAxes& axes, std::string_view name);

}  // namespace korvane
