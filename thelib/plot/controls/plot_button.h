#pragma once

#include <QPushButton>

#include "plot/controls/control_colors.h"

namespace korvane {

/// A push button in a plot's colours. It leaves the arrow keys to the plot.
class CProPlotButton : public QPushButton {
  Q_OBJECT

 public:
  CProPlotButton(const QString& text, QWidget* parent);

  const ControlColors& colors() const { return colors_; }
  void SetColors(const ControlColors& colors);
  void SetCaptionFont(const QFont& font);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QFont font_;
  ControlColors colors_;
};

}  // namespace korvane
