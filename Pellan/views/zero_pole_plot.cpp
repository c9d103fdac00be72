#include "Pellan/views/zero_pole_plot.h"

#include <algorithm>

#include "plot/drawing/shapes.h"

namespace korvane::pellan {
namespace {

constexpr double kUnitRadius = 1;
constexpr QRgb kCircleColor = 0xFFFF00;
constexpr QRgb kCrossColor = 0xFFFFFF;
/// A zero's radius, in arms of a pole's cross.
constexpr double kZeroRadius = 1.3;
// In a small window the marks shrink, or they would hide the circle and each other.
constexpr int kArmsPerSide = 60;
constexpr int kShortestArm = 2;

void DrawMark(QPainter& painter, RootKind kind, QPointF center, double arm) {
  if (kind == RootKind::kZero) return painter.drawEllipse(center, kZeroRadius * arm, kZeroRadius * arm);
  for (const QPointF corner : {QPointF(arm, arm), QPointF(arm, -arm)})
    painter.drawLine(center - corner, center + corner);
}

}  // namespace

ProfessionalZeroPole2DPlot::ProfessionalZeroPole2DPlot(PlotClrMng& color_mng, QWidget* parent)
    : ProfessionalStepPlot(color_mng, kDefaultRange, parent, {.change_notices = false}) {
  time_axis().SetUnitType(TimeAxisType::kNumber);
  UpdateTimeCursorPixels();
}

void ProfessionalZeroPole2DPlot::ShowSquare(double reach) {
  // A root far outside the circle needs a coarser scale than the plot offers by itself.
  const int needed = ScaleIndexRange().AtLeast(2 * reach / step_axis().window().divisions);
  ScaleIndexRange& offered = step_axis().window().offered;
  offered.highest = std::max(offered.highest, needed);
  for (const auto& axis : axes()) axis->scale().offered.highest = std::max(axis->scale().offered.highest, needed);

  step_axis().CenterOnStep({-reach, reach});
  UpdateTimeCursorPixels();
  for (const auto& axis : axes()) FitAxisToRange(axis->name(), {-reach, reach});
}

void ProfessionalZeroPole2DPlot::PlaceExtraControls() {
  ProfessionalStepPlot::PlaceExtraControls();
  if (!wave_mng() || axes().empty()) return;
  PixelRect strip = time_axis().strip();
  const PixelRect& rect = area().rect;
  const int divisions = time_axis().window().divisions;
  const int side = std::min(rect.height(), strip.width()) / divisions * divisions;
  strip.left += strip.width() / 2 - side / 2;
  strip.right = strip.left + side;
  time_axis().SetStrip(strip);
  axes().front()->SetPixelRows(rect.top + rect.height() / 2 - side / 2, side);
}

void ProfessionalZeroPole2DPlot::DrawGrid(QPainter& painter) {
  const PixelRect& strip = time_axis().strip();
  DrawHLine(painter, strip.left, strip.right, strip.top, time_axis().color());
  DrawRuler(painter, kTickLength);
}

QPointF ProfessionalZeroPole2DPlot::ToScreen(const basicaxis_value& axis, double x, double y) const {
  const double row = axis.GetTopPixel() + (axis.GetTop() - y) / axis.GetSpan() * axis.GetPixelHeight();
  return QPointF(time_axis().ValueToX(x), row) + QPointF(0.5, 0.5);
}

void ProfessionalZeroPole2DPlot::DrawTraces(PlotCanvas& canvas) {
  if (!wave_mng() || axes().empty()) return;
  DrawUnitCircle(canvas, *axes().front());
  for (const auto& axis : axes()) DrawMarks(canvas, *axis);
}

void ProfessionalZeroPole2DPlot::DrawUnitCircle(QPainter& painter, const basicaxis_value& axis) const {
  const PixelRect& rect = area().rect;
  painter.save();
  // The circle may touch the far edges.
  painter.setClipRect(ToQRect(rect).adjusted(0, 0, 1, 1));
  DrawVLine(painter, time_axis().ValueToColumn(0), rect.top, rect.bottom, kCrossColor, Qt::DashDotDotLine);
  DrawHLine(painter, rect.left, rect.right, axis.ValueToPixel(0), kCrossColor, Qt::DashDotDotLine);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(kCircleColor));
  painter.drawEllipse(QRectF(ToScreen(axis, -kUnitRadius, kUnitRadius), ToScreen(axis, kUnitRadius, -kUnitRadius)));
  painter.restore();
}

void ProfessionalZeroPole2DPlot::DrawMarks(QPainter& painter, const basicaxis_value& axis) const {
  plot_zeropolepoints request{.x_range = {time_axis().GetStart(), time_axis().GetEnd()},
                              .y_range = {axis.scale().GetBottom(), axis.GetTop()},
                              .pixel_width = time_axis().strip().width(),
                              .pixel_height = axis.GetPixelHeight()};
  if (!BuildZeroPolePoints(*wave_mng(), axis.name(), request)) return;
  // A FIR filter has all its poles in one place.
  const auto repeats = std::ranges::unique(request.points);
  request.points.erase(repeats.begin(), repeats.end());

  // A mark on the edge of the area is drawn whole, over the bevel.
  const QRectF visible = ToQRect(area().rect).adjusted(-1, -1, 2, 2);
  const int arm =
      std::min(qRound(kTickLength * fonts().height()), std::max(axis.GetPixelHeight() / kArmsPerSide, kShortestArm));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(axis.color());
  for (const ZeroPoleMark& mark : request.points) {
    const QPointF center = ToScreen(axis, mark.x, mark.y);
    if (visible.contains(center)) DrawMark(painter, mark.kind, center, arm);
  }
  painter.restore();
}

}  // namespace korvane::pellan
