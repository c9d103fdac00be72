#pragma once

#include <QPushButton>

#include "panes/controls/color_menu.h"

namespace korvane {

/// A button that shows a colour and drops down the choice of another, led by "Default".
class ColorButton : public QPushButton {
  Q_OBJECT

 public:
  explicit ColorButton(const QColor& default_color, QWidget* parent = nullptr);

  const QColor& Color() const { return choices_->Current(); }
  /// Emits no signal.
  void SetColor(const QColor& color);

 signals:
  void ColorChosen(const QColor& color);

 private:
  void Choose(const QColor& color);

  ColorMenu* choices_;
};

}  // namespace korvane
