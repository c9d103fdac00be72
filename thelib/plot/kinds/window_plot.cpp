#include "plot/kinds/window_plot.h"

#include "plot/drawing/shapes.h"

namespace korvane {
namespace {

constexpr ScaleIndexRange kXScales{24, 63};
constexpr double kXLabelScale = 0.9;

}  // namespace

ProfessionalWindowPlot::ProfessionalWindowPlot(PlotClrMng& color_mng, TimeAxisType x_unit, const QString& x_label,
                                               QWidget* parent)
    : ProfessionalMathTimePlot(color_mng, parent, {.change_notices = false}, {.title_row = true, .rows_below = 2},
                               {.offered = kXScales}) {
  time_axis().SetUnitType(x_unit);
  time_axis().SetLabel(x_label);
  UpdateTimeCursorPixels();
}

double ProfessionalWindowPlot::GetMinTimeStep() const { return ScaleStep(kXScales.lowest); }

QFont ProfessionalWindowPlot::XLabelFont() const { return fonts().Points(kXLabelScale * kTextPoints); }

QRect ProfessionalWindowPlot::XLabelRect() const {
  const PixelRect& strip = time_axis().strip();
  const int middle = strip.left + strip.width() / 2;
  QRect place = TimeLabelRect(middle, 1, TextSize(XLabelFont(), time_axis().label()));
  // The caption shares its row with the labels of every tenth tick.
  const int gap = fonts().height() / 2;
  for (const Tick& tick : LinearTicks(time_axis().window(), time_axis().label_precision())) {
    if (!tick.is_absolute()) continue;
    const int column = time_axis().ValueToColumn(tick.value);
    const QRect taken =
        TimeLabelRect(column, 1, TextSize(fonts().Points(kTextPoints), tick.label)).adjusted(-gap, 0, gap, 0);
    if (!place.intersects(taken)) continue;
    column < middle ? place.moveLeft(taken.right()) : place.moveRight(taken.left());
    break;
  }
  return place;
}

void ProfessionalWindowPlot::DrawOverlay(QPainter& painter) {
  DrawLabel(painter, XLabelRect(), Qt::AlignCenter, time_axis().label(), XLabelFont(), time_axis().color());
}

}  // namespace korvane
