#pragma once

#include <QStyledItemDelegate>

#include "panes/controls/color_menu.h"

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

/// What drops down from a cell. It deletes itself once closed.
class CGridColorButton : public ColorMenu {
  Q_OBJECT

 public:
  CGridColorButton(const QColor& current, QWidget* parent);
};

}  // namespace korvane::window
