#include "window/color_cell.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>
#include <array>

namespace korvane::window {
namespace {

constexpr QMargins kCellMargins(2, 2, 4, 4);
constexpr QSize kSwatchSize(16, 16);
constexpr int kSwatchesMargin = 4;

// The table of colours: a column for each hue and one of greys, from pale at the top to deep at the bottom.
constexpr std::array kHues = {0, 30, 60, 120, 180, 210, 260, 300};
struct Shade {
  int saturation, value, grey;
};
constexpr std::array<Shade, 4> kShades = {{{80, 255, 255}, {160, 255, 200}, {237, 215, 140}, {255, 150, 80}}};

void DrawSwatch(QPainter& painter, const QRect& rect, const QColor& color) {
  painter.fillRect(rect, Qt::black);
  painter.fillRect(rect.adjusted(1, 1, -1, -1), color);
}

QIcon SwatchIcon(const QColor& color) {
  QPixmap picture(kSwatchSize);
  QPainter painter(&picture);
  DrawSwatch(painter, picture.rect(), color);
  painter.end();
  return picture;
}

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
  DrawSwatch(*painter, option.rect.marginsRemoved(kCellMargins), ParseColorText(index.data().toString()));
}

CGridColorButton::CGridColorButton(const QColor& current, QWidget* parent) : QMenu(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* swatches = new QWidgetAction(this);
  swatches->setDefaultWidget(CreateSwatches(current));
  addAction(swatches);
  addSeparator();
  addAction(tr("Other..."), this, [this, current] {
    const QColor color = QColorDialog::getColor(current, parentWidget());
    if (color.isValid()) emit ColorChosen(color);
  });
}

QWidget* CGridColorButton::CreateSwatches(const QColor& current) {
  auto* table = new QWidget;
  auto* cells = new QGridLayout(table);
  cells->setContentsMargins(kSwatchesMargin, kSwatchesMargin, kSwatchesMargin, kSwatchesMargin);
  cells->setSpacing(0);
  const auto add = [&](int row, int column, const QColor& color) {
    auto* button = new QToolButton;
    button->setText(ColorText(color));
    button->setToolTip(button->text());
    button->setIcon(SwatchIcon(color));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setChecked(color.rgb() == current.rgb());
    connect(button, &QToolButton::clicked, this, [this, color] {
      emit ColorChosen(color.rgb());
      close();
    });
    cells->addWidget(button, row, column);
  };
  for (int row = 0; const auto& [saturation, value, grey] : kShades) {
    int column = 0;
    for (const int hue : kHues) add(row, column++, QColor::fromHsv(hue, saturation, value));
    add(row++, column, QColor(grey, grey, grey));
  }
  return table;
}

}  // namespace korvane::window
