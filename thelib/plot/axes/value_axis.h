#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "axes/value_scale.h"
#include "plot/axes/pixels.h"
#include "plot/value_format.h"

namespace korvane {

/// A trace's block of the table that a plot prints below its traces, and the rate of its samples, asked for whenever
/// the plot is painted. They read records that belong to the view, outlive the trace and are written on the UI thread
/// only. A trace without `cells` has no block.
struct TraceReadouts {
  std::function<QStringList()> cells;
  /// None while the trace has no samples.
  std::function<std::optional<std::uint64_t>()> sample_rate_hz;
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
