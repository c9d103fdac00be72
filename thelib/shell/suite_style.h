#pragma once

#include <QProxyStyle>
#include <deque>

class QStyleOptionTitleBar;

namespace korvane {

/// The colour that lies `share` of the way from `from` to `to`.
QColor Blend(const QColor& from, const QColor& to, float share);

/// Palettes of equal colours under one identity.
///
/// Fusion keeps the pixmaps that it draws (header sections, arrows, check boxes, lists) under names made from the
/// palette's identity. Under a program's own palette every widget holds a copy with an identity of its own, so each new
/// widget, such as the grid of a source that the user has just chosen, would add pixmaps that no other can use, until
/// the cache is full.
class SharedPalettes {
 public:
  /// One of the palettes that were asked for before, when its colours are those of `palette`.
  QPalette Find(const QPalette& palette);

 private:
  static constexpr std::size_t kMaxPalettes = 16;
  std::deque<QPalette> known_;  // the most recent first
};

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

  mutable SharedPalettes palettes_;  // for the UI thread, which paints
};

}  // namespace korvane
