#pragma once

#include <QMenu>
#include <QStyledItemDelegate>

/// The cells of the grid's "Color" column. Their text is the colour as "red,green,blue".
namespace korvane::window {

QString ColorText(const QColor& color);
/// Each number is taken modulo 256.
QColor ParseColorText(const QString& text);

/// Draws a cell as a swatch of its colour.
class CGridColumnTraitColorBtn : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QString displayText(const QVariant& /*value*/, const QLocale& /*locale*/) const override { return {}; }
};

/// What drops down from a cell: a table of colours, and "Other..." for all the rest. It deletes itself once closed.
class CGridColorButton : public QMenu {
  Q_OBJECT

 public:
  CGridColorButton(const QColor& current, QWidget* parent);

 signals:
  void ColorChosen(const QColor& color);

 private:
  QWidget* CreateSwatches(const QColor& current);
};

}  // namespace korvane::window
