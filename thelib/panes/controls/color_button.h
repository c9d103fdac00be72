#pragma once

#include <QPushButton>

namespace korvane {

/// A button that shows a colour and drops down the choice of another: "Default", a palette, or "Other".
class ColorButton : public QPushButton {
  Q_OBJECT

 public:
  explicit ColorButton(const QColor& default_color, QWidget* parent = nullptr);

  const QColor& Color() const { return color_; }
  /// Emits no signal.
  void SetColor(const QColor& color);

 signals:
  void ColorChosen(const QColor& color);

 private:
  QWidget* CreatePalette();
  void Choose(const QColor& color);

  QColor color_;
};

}  // namespace korvane
