#include "plot/controls/plot_button.h"

#include <QKeyEvent>

#include "plot/drawing/plot_fonts.h"
#include "plot/drawing/shapes.h"

namespace korvane {

CProPlotButton::CProPlotButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setAutoDefault(false);
  setCursor(Qt::ArrowCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CProPlotButton::SetColors(const ControlColors& colors) {
  colors_ = colors;
  update();
}

void CProPlotButton::SetCaptionFont(const QFont& font) {
  font_ = font;
  update();
}

void CProPlotButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  FillButtonFace(painter, rect(), colors_.background);
  DrawLabel(painter, rect(), Qt::AlignCenter, text(), FitFont(font_, text(), width() - 2), colors_.text);
  if (hasFocus()) DrawOutline(painter, rect(), colors_.highlight);
}

void CProPlotButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    QPushButton::keyPressEvent(event);
  } else {
    event->ignore();
  }
}

}  // namespace korvane
