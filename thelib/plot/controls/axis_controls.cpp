#include "plot/controls/axis_controls.h"

namespace korvane {
namespace {

constexpr double kControlPoints = 9;
constexpr double kRowHeights = 1.125;

// An open list has the whole screen, so it keeps the full font however small its plot is.
std::unique_ptr<CProPlotComboBox> MakeScaleList(QWidget* plot) {
  const PlotFonts fonts;
  return std::make_unique<CProPlotComboBox>(fonts.Points(kControlPoints), fonts.height(), plot);
}

template <typename Control>
void PlaceControl(Control& control, const QRect& rect, const PlotFonts& fonts) {
  control.SetCaptionFont(fonts.Points(kControlPoints));
  control.setGeometry(rect);
  // Children made after their parent was shown stay hidden until told otherwise.
  control.setVisible(!rect.isEmpty());
}

}  // namespace

AxisButtons::AxisButtons(const PlotFonts& fonts, QWidget* plot)
    : fonts_(fonts),
      adjust_(std::make_unique<CProPlotButton>(CProPlotButton::tr("Adjust"), plot)),
      reset_(std::make_unique<CProPlotButton>(CProPlotButton::tr("Reset"), plot)) {}

void AxisButtons::SetColors(const ControlColors& colors) {
  adjust_->SetColors(colors);
  reset_->SetColors(colors);
}

void AxisButtons::Place(const QRect& adjust, const QRect& reset) {
  PlaceControl(*adjust_, adjust, fonts_);
  PlaceControl(*reset_, reset, fonts_);
}

AxisControls::AxisControls(const PlotFonts& fonts, QWidget* plot)
    : fonts_(fonts), list_(MakeScaleList(plot)), buttons_(fonts, plot) {}

void AxisControls::SetColors(const ControlColors& colors) {
  list_->SetColors(colors);
  buttons_.SetColors(colors);
}

void AxisControls::Place(QPoint top_left, int width) {
  const auto [x, y] = top_left;
  const int row = fonts_.Scaled(kRowHeights);
  PlaceControl(*list_, {x, y, width, row}, fonts_);
  buttons_.Place({x, y + row, width / 2, row}, {x + width / 2, y + row, width - width / 2, row});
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
