#include "panes/controls/color_button.h"

namespace korvane {
namespace {

constexpr QSize kFaceSize{44, 14};
constexpr QSize kMenuIconSize{16, 16};

}  // namespace

ColorButton::ColorButton(const QColor& default_color, QWidget* parent)
    : QPushButton(parent), choices_(new ColorMenu(default_color, this)) {
  setAutoDefault(false);
  setIconSize(kFaceSize);
  setMenu(choices_);
  connect(choices_, &ColorMenu::ColorChosen, this, &ColorButton::Choose);

  auto* reset = new QAction(SwatchIcon(default_color, kMenuIconSize, *this), tr("Default"), choices_);
  connect(reset, &QAction::triggered, this, [this, default_color] { Choose(default_color); });
  choices_->insertAction(choices_->actions().constFirst(), reset);
  SetColor(default_color);
}

void ColorButton::SetColor(const QColor& color) {
  choices_->SetCurrent(color);
  setIcon(SwatchIcon(color, kFaceSize, *this));
}

void ColorButton::Choose(const QColor& color) {
  SetColor(color);
  emit ColorChosen(color);
}

}  // namespace korvane
