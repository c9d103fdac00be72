#include "panes/controls/color_button.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>
#include <array>

namespace korvane {
namespace {

constexpr QSize kFaceSize{44, 14};
constexpr QSize kCellSize{18, 18};
constexpr int kPaletteMargin = 4;
constexpr int kPaletteColumns = 5;
constexpr auto kPalette = std::to_array<QRgb>({
    0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF,  //
    0xFF0000, 0xFF8000, 0xFFFF00, 0x80FF00, 0x00FF00,  //
    0x00FFFF, 0x0080FF, 0x0000FF, 0x8000FF, 0xFF00FF,  //
    0x800000, 0x808000, 0x008000, 0x008080, 0x000080,  //
});

QIcon Swatch(const QColor& color, QSize size, const QWidget& shown_on) {
  QPixmap pixmap(size * shown_on.devicePixelRatio());
  pixmap.setDevicePixelRatio(shown_on.devicePixelRatio());
  pixmap.fill(Qt::gray);
  QPainter(&pixmap).fillRect(QRect({}, size).adjusted(1, 1, -1, -1), color);
  QIcon icon(pixmap);
  icon.addPixmap(pixmap, QIcon::Selected);  // untinted
  return icon;
}

}  // namespace

ColorButton::ColorButton(const QColor& default_color, QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setIconSize(kFaceSize);
  setMenu(new QMenu(this));
  menu()->addAction(Swatch(default_color, kCellSize, *this), tr("Default"), this,
                    [this, default_color] { Choose(default_color); });
  auto* palette = new QWidgetAction(this);
  palette->setDefaultWidget(CreatePalette());
  menu()->addAction(palette);
  menu()->addAction(tr("Other"), this, [this] {
    if (const QColor other = QColorDialog::getColor(color_, this); other.isValid()) Choose(other);
  });
  SetColor(default_color);
}

QWidget* ColorButton::CreatePalette() {
  auto* palette = new QWidget;
  auto* grid = new QGridLayout(palette);
  grid->setSpacing(0);
  grid->setContentsMargins(QMargins() + kPaletteMargin);
  for (const QColor color : kPalette) {
    auto* cell = new QToolButton;
    cell->setAutoRaise(true);
    cell->setIconSize(kCellSize);
    cell->setIcon(Swatch(color, kCellSize, *this));
    cell->setText(color.name());
    cell->setToolTip(color.name());
    grid->addWidget(cell, grid->count() / kPaletteColumns, grid->count() % kPaletteColumns);
    connect(cell, &QToolButton::clicked, this, [this, color] {
      menu()->close();
      Choose(color);
    });
  }
  return palette;
}

void ColorButton::SetColor(const QColor& color) {
  color_ = color;
  setIcon(Swatch(color, kFaceSize, *this));
}

void ColorButton::Choose(const QColor& color) {
  SetColor(color);
  emit ColorChosen(color);
}

}  // namespace korvane
