#include "panes/grid/property_delegate.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include "panes/grid/property_tree.h"

namespace korvane {
namespace {

constexpr int kRowPadding = 6;
constexpr int kValueColumn = PropertyTree::kValueColumn;

}  // namespace

QRect PropertyDelegate::ButtonIn(const QRect& cell) {
  return {cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height()};
}

QSize PropertyDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int height = option.fontMetrics.height() + kRowPadding;
  int width = QStyledItemDelegate::sizeHint(option, index).width();
  if (index.column() == kValueColumn && PropertyTree::ItemOf(index)->HasButton()) width += height;  // it is square
  return {width, height};
}

void PropertyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const PropertyItem& item = *PropertyTree::ItemOf(index);
  QStyleOptionViewItem look = option;
  look.state.setFlag(QStyle::State_HasFocus, false);
  if (!item.IsEnabled()) look.state.setFlag(QStyle::State_Enabled, false);
  if (index.column() == kValueColumn) look.state.setFlag(QStyle::State_Selected, false);
  if (PropertyTree::IsGroup(item)) {
    look.font.setBold(true);
    painter->fillRect(look.rect, look.palette.window());
  } else {
    painter->fillRect(look.rect, look.palette.base());
  }
  QStyleOptionViewItem text = look;
  if (index.column() == kValueColumn && item.HasButton()) {
    PaintButton(*painter, look);
    text.rect.setRight(ButtonIn(look.rect).left() - 1);
  }
  QStyledItemDelegate::paint(painter, text, index);

  painter->setPen(look.palette.color(QPalette::Window));
  painter->drawLine(look.rect.bottomLeft(), look.rect.bottomRight());
  painter->drawLine(look.rect.topRight(), look.rect.bottomRight());
}

bool PropertyDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
  if (!index.isValid() || sizeHint(option, index).width() <= option.rect.width()) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(index.data().toString(), Qt::WhiteSpaceNormal),
                     view->viewport(), option.rect);
  return true;
}

void PropertyDelegate::PaintButton(QPainter& painter, const QStyleOptionViewItem& look) {
  QStyleOptionButton button;
  button.rect = ButtonIn(look.rect);
  button.palette = look.palette;
  button.state = (look.state & QStyle::State_Enabled) | QStyle::State_Raised;
  button.text = QStringLiteral("...");
  look.widget->style()->drawControl(QStyle::CE_PushButton, &button, &painter, look.widget);
}

}  // namespace korvane
