#include "plot/kinds/step_plot.h"

#include <algorithm>

#include "plot/drawing/shapes.h"

namespace korvane {
namespace {

// In font heights.
constexpr double kControlsWidth = 5;
constexpr double kControlsBelow = 1.625;
constexpr double kLabelGap = 0.5;

}  // namespace

ProfessionalStepPlot::ProfessionalStepPlot(PlotClrMng& color_mng, AxisRange range, QWidget* parent,
                                           const PlotOptions& options)
    : ProfessionalPlot(color_mng, std::make_unique<professionalsteptimeaxis>(range), {}, parent, options),
      controls_(fonts(), this) {
  const auto center_zero = [this](int scale_index) {
    step_axis().CenterZero(scale_index);
    UpdateTimeCursorPixels();
  };
  connect(&controls_.list(), &QComboBox::activated, this,
          [this, center_zero](int entry) { center_zero(step_axis().window().offered.lowest + entry); });
  connect(&controls_.reset(), &QPushButton::clicked, this,
          [this, center_zero] { center_zero(step_axis().GetScaleIndex()); });
  connect(&controls_.adjust(), &QPushButton::clicked, this, [this] {
    step_axis().CenterOnStep(step_axis().GetRange());
    UpdateTimeCursorPixels();
  });
  connect(this, &ClrMngPlot::GeometryChanged, this, &ProfessionalStepPlot::SyncScaleList);

  SyncScaleList();
  ProfessionalStepPlot::OnColorsChanged();
  ProfessionalStepPlot::PlaceExtraControls();
}

void ProfessionalStepPlot::SyncScaleList() {
  const bool volts = step_axis().GetUnitType() == TimeAxisType::kVolts;
  controls_.ShowScale({.offered = step_axis().window().offered, .index = step_axis().GetScaleIndex()},
                      volts ? PlotUnitType::kVolts : PlotUnitType::kNumber);
}

void ProfessionalStepPlot::PlaceExtraControls() {
  const PixelRect& strip = time_axis().strip();
  const int width = fonts().Scaled(kControlsWidth);
  controls_.Place({strip.left + strip.width() / 2 - width / 2, strip.top + fonts().Scaled(kControlsBelow)}, width);
}

void ProfessionalStepPlot::OnColorsChanged() {
  ProfessionalPlot::OnColorsChanged();
  controls_.SetColors(TimeControlColors());
}

void ProfessionalStepPlot::DrawRuler(QPainter& painter, double minor_tick_length) const {
  const PixelRect& strip = time_axis().strip();
  const TimeWindow& window = time_axis().window();
  const double pitch = static_cast<double>(strip.width()) / window.divisions;
  for (int tick = 0; tick <= window.divisions * kMinorTicksPerDivision; ++tick) {
    const int length = fonts().Scaled(tick % kMinorTicksPerDivision == 0 ? kTickLength : minor_tick_length);
    const int column = strip.left + qRound(tick * pitch / kMinorTicksPerDivision);
    DrawVLine(painter, column, strip.top, strip.top + length, time_axis().color());
  }

  const std::vector<QString> labels = DivisionLabels(window.start, ScaleStep(step_axis().GetScaleIndex()),
                                                     window.divisions, window.type == TimeAxisType::kVolts);
  const QFont font = fonts().Points(kTextPoints);
  const int widest = TextSize(font, *std::ranges::max_element(labels, {}, &QString::size)).width();
  const int stride = LabelStride(pitch, widest + fonts().Scaled(kLabelGap));
  // Thinned out, the labels still include the middle one.
  for (int line = window.divisions / 2 % stride; line <= window.divisions; line += stride) {
    const QRect place = TimeLabelRect(strip.left + qRound(line * pitch), 0, TextSize(font, labels[line]));
    DrawLabel(painter, place, Qt::AlignCenter, labels[line], font, time_axis().color());
  }
}

}  // namespace korvane
