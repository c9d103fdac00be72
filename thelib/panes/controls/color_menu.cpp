#include "panes/controls/color_menu.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>
#include <array>

namespace korvane {
namespace {

constexpr QSize kSwatchSize(16, 16);
constexpr int kSwatchesMargin = 4;

// A row for each hue and one of greys, from pale at the left to deep at the right.
constexpr std::array kHues = {0, 30, 60, 120, 180, 210, 240, 300};
struct Shade {
  int saturation, value, grey;
};
constexpr auto kShades =
    std::to_array<Shade>({{80, 255, 255}, {160, 255, 192}, {255, 255, 128}, {255, 192, 64}, {255, 128, 0}});

}  // namespace

ColorMenu::ColorMenu(const QColor& current, QWidget* parent) : QMenu(parent) {
  auto* swatches = new QWidgetAction(this);
  swatches->setDefaultWidget(CreateSwatches());
  addAction(swatches);
  other_ = addAction(tr("Other"), this, [this] {
    const QColor color = QColorDialog::getColor(current_, parentWidget());
    if (color.isValid()) emit ColorChosen(color);
  });
  SetCurrent(current);
}

void ColorMenu::SetCurrent(const QColor& color) {
  current_ = color;
  for (QToolButton* swatch : findChildren<QToolButton*>()) swatch->setChecked(swatch->text() == color.name());
}

QWidget* ColorMenu::CreateSwatches() {
  auto* table = new QWidget;
  auto* cells = new QGridLayout(table);
  cells->setContentsMargins(QMargins() + kSwatchesMargin);
  cells->setSpacing(0);
  const auto add = [&](int row, int column, const QColor& color) {
    auto* swatch = new QToolButton;
    swatch->setText(color.name());
    swatch->setToolTip(color.name());
    swatch->setIcon(SwatchIcon(color, kSwatchSize, *this));
    swatch->setAutoRaise(true);
    swatch->setCheckable(true);
    connect(swatch, &QToolButton::clicked, this, [this, color] {
      close();
      emit ColorChosen(color);
    });
    cells->addWidget(swatch, row, column);
  };
  for (int column = 0; const auto& [saturation, value, grey] : kShades) {
    int row = 0;
    for (const int hue : kHues) add(row++, column, QColor::fromHsv(hue, saturation, value).rgb());
    add(row, column++, QColor(grey, grey, grey));
  }
  return table;
}

QIcon SwatchIcon(const QColor& color, QSize size, const QWidget& shown_on) {
  QPixmap pixmap(size * shown_on.devicePixelRatio());
  pixmap.setDevicePixelRatio(shown_on.devicePixelRatio());
  pixmap.fill(Qt::gray);
  QPainter(&pixmap).fillRect(QRect({}, size).adjusted(1, 1, -1, -1), color);
  QIcon icon(pixmap);
  icon.addPixmap(pixmap, QIcon::Selected);  // untinted
  return icon;
}

}  // namespace korvane
