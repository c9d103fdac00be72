#pragma once

#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {

struct DrawnText {
  QString text;
  QRectF ink;
  QFont font;
};

/// A paint device that notes the texts drawn on it and nothing else.
class TextRecorder : public QPaintDevice {
 public:
  explicit TextRecorder(QSize size) : like_(size, QImage::Format_Mono) {}

  const std::vector<DrawnText>& texts() const { return engine_.texts; }
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric which) const override {
    switch (which) {
      case PdmWidth: return like_.width();
      case PdmHeight: return like_.height();
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return like_.logicalDpiX();
    }
  }

 private:
  struct Engine : QPaintEngine {
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice* /*device*/) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& /*state*/) override {}
    void drawPath(const QPainterPath& /*path*/) override {}
    void drawPixmap(const QRectF& /*to*/, const QPixmap& /*pixmap*/, const QRectF& /*from*/) override {}
    void drawPolygon(const QPointF* /*points*/, int /*count*/, PolygonDrawMode /*mode*/) override {}
    void drawPolygon(const QPoint* /*points*/, int /*count*/, PolygonDrawMode /*mode*/) override {}
    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
      const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text()).translated(origin);
      // A text comes in pieces where its script changes.
      if (QLineF(origin, std::exchange(pen_at, origin + QPointF(item.width(), 0))).length() < 0.1) {
        texts.back() = {texts.back().text + item.text(), texts.back().ink | ink, item.font()};
      } else {
        texts.push_back({item.text(), ink, item.font()});
      }
    }

    std::vector<DrawnText> texts;
    QPointF pen_at{-1, -1};
  };

  QImage like_;
  mutable Engine engine_;
};

/// A plot that can tell which texts it draws, and where.
template <typename Plot>
class Legible : public Plot {
 public:
  using Plot::Plot;

  std::vector<DrawnText> DrawnTexts() {
    this->LayoutPlot();
    TextRecorder recorder(this->size());
    QPainter painter(&recorder);
    this->PaintBackdrop(painter);
    this->DrawCursors(painter);
    this->DrawOverlay(painter);
    return recorder.texts();
  }

  /// Those that lie in `rect`, in the order of their drawing.
  QStringList TextsIn(const QRect& rect) {
    QStringList found;
    for (const DrawnText& drawn : DrawnTexts()) {
      if (rect.contains(drawn.ink.center().toPoint())) found << drawn.text;
    }
    return found;
  }
};

/// No text may touch another or a control, or leave the window.
template <typename Plot>
void ExpectLegible(Legible<Plot>& plot, const std::vector<QSize>& sizes = {{800, 500}, {1920, 1080}, {640, 480}}) {
  for (const QSize size : sizes) {
    plot.resize(size);
    std::vector<DrawnText> seen;
    const std::vector<DrawnText> texts = plot.DrawnTexts();
    for (const QWidget* control : plot.template findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!control->isHidden()) seen.push_back({"a control", control->geometry()});
    }
    for (const DrawnText& drawn : texts) {
      SCOPED_TRACE(drawn.text.toStdString() + " at width " + std::to_string(size.width()));
      EXPECT_TRUE(QRectF(plot.rect()).contains(drawn.ink));
      for (const DrawnText& other : seen) EXPECT_FALSE(drawn.ink.intersects(other.ink)) << other.text.toStdString();
      seen.push_back(drawn);
    }
  }
}

}  // namespace korvane::test
