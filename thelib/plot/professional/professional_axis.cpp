#include "plot/professional/professional_axis.h"

#include <algorithm>
#include <cmath>

#include "plot/axes/ticks.h"
#include "plot/drawing/shapes.h"

namespace korvane {
namespace {

constexpr int kZeroMarkerWidth = 2;
// Minor ticks closer than this would merge into a bar.
constexpr double kClosestTicks = 2;
// Digits fill less than their line, so rows of them may stand closer than the line height.
constexpr double kDigitShare = 0.75;

}  // namespace

professionalaxis::professionalaxis(TraceInfo trace, const ValueScale& scale, const PlotFonts& fonts, QWidget* plot)
    : basicaxis_value(std::move(trace), scale), fonts_(fonts), controls_(fonts, plot) {
  professionalaxis::SyncScaleCombo();
}

void professionalaxis::Place(const LabelColumn& column) {
  column_ = column;
  SetPixelRows(column.labels.y(), column.labels.height());
  controls_.Place({column.panel.x(), column.panel.bottom() + 1}, column.panel.width());
}

void professionalaxis::Draw(QPainter& painter, const QColor& panel_color) const {
  const QRect& panel = column_.panel;
  FillButtonFace(painter, panel, panel_color, column_.labels.x() - panel.x());

  // A name too long for its header gives up a little size, no more than the small font's, and then its middle.
  const int room = panel.width() - 2 * kTagMargin;
  const QFont font = FitFont(fonts_.Points(kLabelPoints), trace().alias, room, fonts_.small().pixelSize());
  const int header_height = TextSize(fonts_.Points(kLabelPoints), trace().alias).height() + kTagMargin;
  const QRect header(panel.x(), panel.y() - header_height, panel.width(), header_height);
  FillButtonFace(painter, header, panel_color);
  DrawLabel(painter, header, Qt::AlignCenter, QFontMetrics(font).elidedText(trace().alias, Qt::ElideMiddle, room), font,
            color());

  DrawTicks(painter);
  DrawZeroMarker(painter, DrawValues(painter));
}

void professionalaxis::DrawTicks(QPainter& painter) const {
  const int x = column_.scale_x();
  DrawVLine(painter, x, GetTopPixel(), GetBottomPixel(), color());
  const double pitch = pixels_per_division() / kMinorTicksPerDivision;
  for (int tick = 0; tick <= scale().divisions * kMinorTicksPerDivision; ++tick) {
    const bool main = tick % kMinorTicksPerDivision == 0;
    if (!main && pitch < kClosestTicks) continue;
    const int length = fonts_.Scaled(main ? kTickLength : kMinorTickLength);
    DrawHLine(painter, x, x + outwards() * length, GetTopPixel() + qRound(tick * pitch), color());
  }
}

QRegion professionalaxis::DrawValues(QPainter& painter) const {
  const std::vector<QString> labels = DivisionLabels(scale().GetBottom(), scale().GetPerDivision(), scale().divisions,
                                                     trace().unit == PlotUnitType::kVolts);
  const int inset = column_.labels.x() - column_.panel.x();
  const int indent = inset + fonts_.Scaled(kTickLength);
  const QString& longest = *std::ranges::max_element(labels, {}, &QString::size);
  const QFont font = FitFont(fonts_.Points(kLabelPoints), longest, column_.labels.width() - indent + inset / 2);
  const int stride = LabelStride(pixels_per_division(), kDigitShare * TextSize(font, longest).height());

  QRegion covered;
  // Thinned out, the labels still include the middle one, where "Reset" puts zero.
  for (int line = scale().divisions / 2 % stride; line <= scale().divisions; line += stride) {
    const QSize size = TextSize(font, labels[line]);
    const int near_edge = column_.scale_x() + outwards() * indent;
    const int row = GetBottomPixel() - qRound(line * pixels_per_division());
    const QRect rect({column_.side == Side::kLeft ? near_edge - size.width() : near_edge, row - size.height() / 2},
                     size);
    DrawLabel(painter, rect, Qt::AlignCenter, labels[line], font, color());
    covered += rect.adjusted(-1, 1, 1, -1);
  }
  return covered;
}

void professionalaxis::DrawZeroMarker(QPainter& painter, const QRegion& values) const {
  const int row = ValueToPixel(0);
  if (row < GetTopPixel() || row > GetBottomPixel()) return;
  const int outer_edge = column_.side == Side::kLeft ? column_.labels.left() : column_.labels.right();
  painter.save();
  // It stops short of a long value instead of striking it out.
  painter.setClipRegion(QRegion(column_.panel) - values);
  DrawHLine(painter, outer_edge, outer_edge - outwards() * column_.panel.width() / 3, row, color(), Qt::DashDotDotLine,
            kZeroMarkerWidth);
  painter.restore();
}

}  // namespace korvane
