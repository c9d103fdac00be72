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

  // In device pixels, and said to be so: Qt hands image and hot spot to the X server as they are, whatever ratio the
  // image claims.
  const QSize pixels = (QSizeF(size) * pixel_ratio).toSize();
  QPixmap image(pixels);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  drawing.render(&painter, QRectF(QPointF(), pixels));
  painter.end();

  const QPointF spot = drawing.transformForElement("hotspot").map(drawing.boundsOnElement("hotspot").center());
  // From the drawing's units to the image's pixels.
  const QPointF hot_spot((spot.x() - units.left()) * pixels.width() / units.width(),
                         (spot.y() - units.top()) * pixels.height() / units.height());
  return QCursor(image, qRound(hot_spot.x()), qRound(hot_spot.y()));
}

}  // namespace korvane
