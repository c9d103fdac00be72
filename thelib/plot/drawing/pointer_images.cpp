#include "plot/drawing/pointer_images.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace korvane {

std::optional<QCursor> LoadPointerImage(const QString& resource, qreal pixel_ratio) {
  QSvgRenderer drawing(resource);
  const QSize size = drawing.defaultSize();
  const QRectF units = drawing.viewBoxF();
  if (!drawing.isValid() || size.isEmpty() || units.isEmpty() || !drawing.elementExists("hotspot")) return std::nullopt;

  QPixmap image(size * pixel_ratio);
  image.setDevicePixelRatio(pixel_ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  drawing.render(&painter, QRectF(QPointF(), size));
  painter.end();

  const QPointF spot = drawing.transformForElement("hotspot").map(drawing.boundsOnElement("hotspot").center());
  // From the drawing's units to its size.
  const QPointF hot_spot((spot.x() - units.left()) * size.width() / units.width(),
                         (spot.y() - units.top()) * size.height() / units.height());
  return QCursor(image, qRound(hot_spot.x()), qRound(hot_spot.y()));
}

}  // namespace korvane
