#pragma once

#include <QMenu>

namespace korvane {

/// The choice of a colour: a table of swatches, and "Other" for all the rest.
class ColorMenu : public QMenu {
  Q_OBJECT

 public:
  ColorMenu(const QColor& current, QWidget* parent);

  const QColor& Current() const { return current_; }
  /// The colour that is marked in the table, and at which "Other" starts.
  void SetCurrent(const QColor& color);
  /// The entry that opens the choice of any colour.
  QAction* Other() const { return other_; }

 signals:
  void ColorChosen(const QColor& color);

 private:
  QWidget* CreateSwatches();

  QColor current_;
  QAction* other_;
};

/// A framed patch of `color`, sharp on the screen of `shown_on`.
QIcon SwatchIcon(const QColor& color, QSize size, const QWidget& shown_on);

}  // namespace korvane
