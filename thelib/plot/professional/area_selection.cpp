#include <algorithm>
#include <cmath>

#include "plot/drawing/shapes.h"
#include "plot/professional/professional_plot.h"

namespace korvane {
namespace {

constexpr QRgb kEdgeColor = 0x50FFFF00;
constexpr QRgb kBandColor = 0x280A7A12;
constexpr int kTimeDecimals = 3;
constexpr double kTextPitch = 1.5;

ScaledUnit SelectionUnit(const TimeWindow& window) {
  switch (window.type) {
    case TimeAxisType::kTime: return TimeUnitFor(window.span);
    case TimeAxisType::kFrequency: return FrequencyPrefixFor(window.span);
    default: return {};
  }
}

// A line with a wedge at either end, on the side of the band.
void DrawEdge(QPainter& painter, const PixelRect& area, int column, int wedge) {
  const QColor color = QColor::fromRgba(kEdgeColor);
  DrawVLine(painter, column, area.top, area.bottom, color);
  const int leg = std::abs(wedge);
  FillMarkerPolygon(painter, QPolygon({{column, area.top}, {column + wedge, area.top}, {column, area.top + leg}}),
                    color);
  FillMarkerPolygon(
      painter, QPolygon({{column, area.bottom}, {column + wedge, area.bottom}, {column, area.bottom - leg}}), color);
}

}  // namespace

void ProfessionalPlot::SetAreaSelection(bool on) {
  if (!CanSelectArea()) return;
  selection_mode_ = on;
  selection_.reset();
  gesture_.reset();
  if (on) HideCursors();
  DeactivateCursors();
}

bool ProfessionalPlot::HasSelection() const {
  return selection_ && selection_->anchor != selection_->edge && HasTracks();
}

AxisRange ProfessionalPlot::GetSelectionRange() const {
  if (!selection_) return {};
  const auto [left, right] = std::minmax(selection_->anchor, selection_->edge);
  const AxisRange band{time_axis().ColumnToValue(left), time_axis().ColumnToValue(right)};
  if (!GetDataTimeRange()) return band;
  const AxisRange data = GetDataRangeOrLimits();
  const auto cut = [&data](double value) { return std::min(std::max(value, data.low), data.high); };
  return {cut(band.low), cut(band.high)};
}

QStringList ProfessionalPlot::GetSelectionTexts() const {
  if (!selection_) return {};
  const AxisRange range = GetSelectionRange();
  const ScaledUnit unit = SelectionUnit(time_axis().window());
  const auto format = [&unit](double value) { return FormatFixed(value / unit.size, kTimeDecimals) + ' ' + unit.name; };
  return {"T1= " + format(range.low), "T2= " + format(range.high), "|T1-T2|= " + format(range.span())};
}

void ProfessionalPlot::ZoomToSelection() {
  if (!HasSelection()) return;
  const AxisRange range = GetSelectionRange();
  if (range.span() <= 0) return;
  time_axis().SetRange(range, RangeFit::kExact);
  selection_ = {area().rect.left + 1, area().rect.right - 1};
  UpdateTimeCursorPixels();
  update();
}

void ProfessionalPlot::DrawSelection(QPainter& painter) const {
  if (!selection_) return;
  const PixelRect& rect = area().rect;
  const auto [left, right] = std::minmax(selection_->anchor, selection_->edge);
  DrawEdge(painter, rect, left, fonts().Scaled(kTickLength));
  DrawEdge(painter, rect, right, -fonts().Scaled(kTickLength));
  painter.fillRect(ToQRect({left, rect.top, right, rect.bottom}), QColor::fromRgba(kBandColor));

  const QFont font = fonts().Points(kTextPoints);
  const QStringList texts = GetSelectionTexts();
  const QSize size = TextSize(font, texts.back());
  const int half_width = size.width() / 2 + fonts().height() / 2;
  const int middle = std::max(std::min((left + right) / 2, rect.right - half_width), rect.left + half_width);
  for (int line = 0; line < texts.size(); ++line) {
    QRect place({}, TextSize(font, texts[line]));
    place.moveCenter({middle, (rect.top + rect.bottom) / 2 + qRound((line - 1) * kTextPitch * size.height())});
    FillTextBacking(painter, place, colors().background);
    DrawLabel(painter, place, Qt::AlignCenter, texts[line], font, colors().text);
  }
}

}  // namespace korvane
