#include "WindowFeature/color_cell.h"

#include <QPainter>

namespace korvane::window {
namespace {

constexpr QMargins kCellMargins(2, 2, 4, 4);

}  // namespace

QString ColorText(const QColor& color) {
  return QString("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

QColor ParseColorText(const QString& text) {
  const auto component = [&text](int index) { return static_cast<quint8>(text.section(',', index, index).toUInt()); };
  return {component(0), component(1), component(2)};
}

void CGridColumnTraitColorBtn::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const QRect swatch = option.rect.marginsRemoved(kCellMargins);
  painter->fillRect(swatch, Qt::black);
  painter->fillRect(swatch.adjusted(1, 1, -1, -1), ParseColorText(index.data().toString()));
}

CGridColorButton::CGridColorButton(const QColor& current, QWidget* parent) : ColorMenu(current, parent) {
  setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace korvane::window
