#include "plot/kinds/window_plot.h"

#include <algorithm>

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
  // The caption shares its row with the lower labels.
  const int gap = fonts().height() / 2;
  std::vector<QRect> labels;
  for (const AxisLabel& label : ValueLabels()) labels.push_back(label.place.adjusted(-gap, 0, gap, 0));
  const auto covering = [&labels](const QRect& place) {
    return std::ranges::find_if(labels, [&place](const QRect& label) { return label.intersects(place); });
  };

  const PixelRect& strip = time_axis().strip();
  const int middle = strip.left + strip.width() / 2;
  const QRect centred = TimeLabelRect(middle, 1, TextSize(XLabelFont(), time_axis().label()));
  const auto label = covering(centred);
  if (label == labels.end()) return centred;
  QRect aside = centred;
  label->center().x() < middle ? aside.moveLeft(label->right() + 1) : aside.moveRight(label->left() - 1);
  if (covering(aside) == labels.end() && aside.left() >= strip.left && aside.right() <= strip.right) return aside;
  return centred.translated(0, gap - centred.top());
}

void ProfessionalWindowPlot::DrawGrid(QPainter& painter) {
  ProfessionalMathTimePlot::DrawGrid(painter);
  DrawEndLabels(painter);
}

void ProfessionalWindowPlot::DrawOverlay(QPainter& painter) {
  DrawLabel(painter, XLabelRect(), Qt::AlignCenter, time_axis().label(), XLabelFont(), time_axis().color());
}

}  // namespace korvane
