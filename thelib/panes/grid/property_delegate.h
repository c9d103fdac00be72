#pragma once

#include <QStyledItemDelegate>

namespace korvane {

/// Paints the rows of a `PropertyTree`: a group's title in bold on the window's colour, a value's "..." button at the
/// end of its cell, and a text too long for its cell whole in a tip.
class PropertyDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::initStyleOption;
  using QStyledItemDelegate::QStyledItemDelegate;

  /// The square at the right end of a value cell where its button is.
  static QRect ButtonIn(const QRect& cell);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  static void PaintButton(QPainter& painter, const QStyleOptionViewItem& look);
};

}  // namespace korvane
