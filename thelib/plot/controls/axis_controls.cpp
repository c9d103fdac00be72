#include "plot/controls/axis_controls.h"

namespace korvane {
namespace {

constexpr double kControlPoints = 9;
constexpr double kRowHeights = 1.125;

}  // namespace

AxisButtons::AxisButtons(const PlotFonts& fonts, QWidget* plot)
    : adjust_(std::make_unique<CProPlotButton>(CProPlotButton::tr("Adjust"), fonts.Points(kControlPoints), plot)),
      reset_(std::make_unique<CProPlotButton>(CProPlotButton::tr("Reset"), fonts.Points(kControlPoints), plot)) {}

void AxisButtons::SetColors(const ControlColors& colors) {
  adjust_->SetColors(colors);
  reset_->SetColors(colors);
}

AxisControls::AxisControls(const PlotFonts& fonts, QWidget* plot)
    : row_height_(fonts.Scaled(kRowHeights)),
      list_(std::make_unique<CProPlotComboBox>(fonts.Points(kControlPoints), fonts.height(), plot)),
      buttons_(fonts, plot) {}

void AxisControls::SetColors(const ControlColors& colors) {
  list_->SetColors(colors);
  buttons_.SetColors(colors);
}

void AxisControls::Place(QPoint top_left, int width) {
  const auto [x, y] = top_left;
  list_->setGeometry(x, y, width, row_height_);
  adjust().setGeometry(x, y + row_height_, width / 2, row_height_);
  reset().setGeometry(x + width / 2, y + row_height_, width - width / 2, row_height_);
  // Children made after their parent was shown stay hidden until told otherwise.
  for (QWidget* control : std::initializer_list<QWidget*>{list_.get(), &adjust(), &reset()}) control->show();
}

void AxisControls::ShowScale(const ValueScale& scale, PlotUnitType unit) {
  const QString word = CProPlotComboBox::tr("Grid");
  QStringList entries;
  for (int index = scale.offered.lowest; index <= scale.offered.highest; ++index) {
    entries << FormatScalePerDivision(scale.StepAt(index), word, unit);
  }
  list_->SetEntries(entries);
  list_->setCurrentIndex(scale.index - scale.offered.lowest);
}

}  // namespace korvane
