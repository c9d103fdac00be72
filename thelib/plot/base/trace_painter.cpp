#include "plot/base/trace_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvane {
namespace {

typedef double Pair __attribute__((vector_size(16)));
typedef std::int64_t PairBits __attribute__((vector_size(16)));
typedef std::int32_t PixelPair __attribute__((vector_size(8)));

// ToPixel of both coordinates of a dot at once, with the same results; it runs for every dot of an X-Y trace.
PixelPair ToPixels(Pair coordinates) {
  constexpr Pair kFar = {kFarPixel, kFarPixel};
  constexpr PairBits kSigns = {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
  const auto tolerance = (PairBits)(Pair{kPixelTolerance, kPixelTolerance}) | ((PairBits)coordinates & kSigns);
  Pair moved = coordinates + (Pair)tolerance;
  moved = moved < -kFar ? -kFar : moved;
  moved = kFar < moved ? kFar : moved;
  moved = coordinates == coordinates ? moved : -kFar;
  return __builtin_convertvector(moved, PixelPair);
}

// With fewer samples per column than this, each is a point of its own.
constexpr double kSparse = 0.5;
constexpr int kDenseDot = 3;
constexpr int kSparseDot = 2;

}  // namespace

plotpoints& TracePainter::Request(int columns, AxisRange x_range, bool logarithmic_x, const basicaxis_value& axis) {
  envelope_.Resize(columns);
  envelope_.log_x = logarithmic_x;
  envelope_.log_values = IsDecibelUnit(axis.trace().unit);
  envelope_.x_from = x_range.low;
  envelope_.x_to = x_range.high;
  envelope_.samples_per_column = 0;
  return envelope_;
}

void TracePainter::DrawEnvelope(const PixelWindow& window, int height, const basicaxis_value& axis, unsigned style) {
  const double top = axis.GetTop();
  const double rows_per_unit = height / axis.GetSpan();
  const auto row = [&](double value) {
    return std::clamp<double>((top - value) * rows_per_unit, -kFarPixel, kFarPixel);
  };
  const bool sparse = envelope_.samples_per_column < kSparse;

  columns_.clear();
  for (int i = 0; i < envelope_.count; ++i) {
    const double minimum = envelope_.minima[i];
    const double maximum = sparse ? minimum : envelope_.maxima[i];
    if (minimum <= maximum) columns_.push_back({envelope_.columns[i], row(maximum), row(minimum)});  // Not NaN.
  }
  if (style & kDrawVectors) raster_.DrawVectors(window, columns_, axis.trace().pen_width, axis.color());
  if (style & kDrawSamplePoints) {
    for (const TraceColumn& column : columns_) {
      for (const double y : {column.top, column.bottom}) {
        window.FillSquare(column.column, ToPixel(y), sparse ? kSparseDot : kDenseDot, axis.color().rgb());
      }
    }
  }
}

plot2dpoints& TracePainter::RequestPairs(AxisRange x_range, const basicaxis_value& axis) {
  pairs_.x_from = x_range.low;
  pairs_.x_to = x_range.high;
  pairs_.y_from = axis.scale().GetBottom();
  pairs_.y_to = axis.GetTop();
  return pairs_;
}

void TracePainter::DrawPairs(const PixelWindow& window, QSize size, const QColor& color, unsigned style) const {
  const double columns_per_unit = size.width() / (pairs_.x_to - pairs_.x_from);
  const double rows_per_unit = size.height() / (pairs_.y_to - pairs_.y_from);
  const int dot = style & kDrawSamplePoints ? kSparseDot : 1;
  // Rows count down from the top: (y - top) * -rows is exactly (top - y) * rows.
  const Pair origin = {pairs_.x_from, pairs_.y_to};
  const Pair scale = {columns_per_unit, -rows_per_unit};
  window.DrawDots(dot, color.rgb(), [&](const auto& add) {
    for (const XyPoint& pair : pairs_.points) {
      const PixelPair pixel = ToPixels((Pair{pair.x, pair.y} - origin) * scale);
      add(window.SquareCorner(pixel[0], pixel[1], dot));
    }
  });
}

}  // namespace korvane
