#pragma once

#include <QProxyStyle>

class QStyleOptionTitleBar;

namespace korvane {

/// The colour that lies `share` of the way from `from` to `to`.
QColor Blend(const QColor& from, const QColor& to, float share);

/// Fusion with flat title bars and toolbars, and with marks that stay visible on a dark palette.
class SuiteStyle : public QProxyStyle {
  Q_OBJECT

 public:
  SuiteStyle() : QProxyStyle("Fusion") {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* result) const override;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;

 private:
  void DrawTitleBar(const QStyleOptionTitleBar& bar, QPainter& painter, const QWidget* widget) const;
};

}  // namespace korvane
