#include "scopeui/plots/pass_fail_plot.h"

#include "scope/passfail/pass_fail_info.h"
#include "scopeui/plots/mask_fill.h"

namespace korvane {
namespace {

constexpr QRgb kOutsideMaskColor = 0xFF0A4001;
constexpr QRgb kMaskColor = 0xFF0A0A0A;

}  // namespace

ProfessionalPassFailDsoPlot::ProfessionalPassFailDsoPlot(PlotClrMng& color_mng, const DsoReadouts& readouts,
                                                         SbqPassFailInfo& test, QWidget* parent,
                                                         const PlotOptions& options)
    : ProfessionalDsoPlot(color_mng, readouts, parent, options), test_(test) {}

bool ProfessionalPassFailDsoPlot::CreateMask() {
  const std::optional<MaskGeometry> geometry = MaskGeometryOf(Geometry(), test_.GetChannelName());
  update();
  return geometry && wave_mng() && test_.BuildMask(*geometry, *wave_mng());
}

void ProfessionalPassFailDsoPlot::Arrange() {
  ProfessionalDsoPlot::Arrange();
  test_.BuildMaskEnvelope(area().rect.width(), area().rect.height());
}

void ProfessionalPassFailDsoPlot::PrepareFrame() {
  auto mask = test_.IsMaskShown() ? std::optional(test_.GetMaskPoints()) : std::nullopt;
  if (mask == drawn_mask_) return;
  drawn_mask_ = std::move(mask);
  InvalidateBackdrop();
}

void ProfessionalPassFailDsoPlot::FillBackground(QPainter& painter, const QColor& color) {
  ProfessionalDsoPlot::FillBackground(painter, drawn_mask_ ? QColor(kOutsideMaskColor) : color);
  if (drawn_mask_) FillMaskBand(painter, ToQRect(area().rect), *drawn_mask_, QColor(kMaskColor));
}

}  // namespace korvane
