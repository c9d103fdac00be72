#include "panes/icons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

#include "platform/assertion.h"

namespace korvane {
namespace {

class SkinnedIconEngine : public QIconEngine {
 public:
  explicit SkinnedIconEngine(QString path) : path_(std::move(path)) {}

  QIconEngine* clone() const override { return new SkinnedIconEngine(path_); }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {{16, 16}, {32, 32}, {64, 64}}; }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatioF(), mode, state));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const auto role = mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::WindowText;
    const QString ink = QApplication::palette().color(QPalette::Active, role).name();
    const int side = std::min(size.width(), size.height());
    const QString key = QString("%1 %2 %3 %4").arg(path_, ink).arg(side).arg(mode);
    QPixmap result;
    if (side > 0 && !QPixmapCache::find(key, &result)) {
      result = Render(side, ink, mode == QIcon::Disabled);
      QPixmapCache::insert(key, result);
    }
    return result;
  }

 private:
  QPixmap Render(int side, const QString& ink, bool disabled) const {
    QFile file(path_);
    file.open(QIODevice::ReadOnly);
    QPixmap result(side, side);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    QSvgRenderer(file.readAll().replace("currentColor", ink.toLatin1())).render(&painter);
    if (disabled) {
      QColor faint(ink);
      faint.setAlphaF(0.3F);
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(result.rect(), faint);
    }
    return result;
  }

  QString path_;
};

}  // namespace

QIcon Icon(const QString& name) {
  const QString path = ":/icons/" + name + ".svg";
  return KORVANE_CHECK(QFile::exists(path)) ? QIcon(new SkinnedIconEngine(path)) : QIcon();
}

}  // namespace korvane
