#include "plot/drawing/selection_band.h"
#include "plot/professional/professional_plot.h"

namespace korvane {
namespace {

constexpr QRgb kEdgeColor = 0x50FFFF00;
constexpr QRgb kBandColor = 0x280A7A12;

}  // namespace

void ProfessionalPlot::DrawSelection(QPainter& painter) const {
  if (!selection()) return;
  DrawSelectionBand(painter, area().rect, *selection(), GetSelectionTexts(),
                    {.edge = QColor::fromRgba(kEdgeColor),
                     .band = QColor::fromRgba(kBandColor),
                     .text = colors().text,
                     .text_backing = colors().background,
                     .font = fonts().Points(kTextPoints),
                     .wedge = fonts().Scaled(kTickLength),
                     .margin = fonts().height() / 2});
}

}  // namespace korvane
