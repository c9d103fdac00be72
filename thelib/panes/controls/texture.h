#pragma once

#include <QColor>
#include <QImage>

class QPainter;

namespace korvane {

/// A vertical gradient with a little noise: the brushed-metal ground behind large read-outs.
class CPlotDib {
 public:
  enum class Kind {
    kLinear,   ///< an even ramp
    kSShaped,  ///< flat in the middle, steep at both edges
  };

  struct Colors {
    QColor top;
    QColor middle;
    QColor bottom;
  };

  void CreateTexture(QSize size, Kind kind, const Colors& colors);
  /// False when there is nothing to draw.
  bool Draw(QPainter& painter, QPoint top_left) const;

  /// Eight bits a pixel; colour 0 is `bottom` and colour 255 is `top`.
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

}  // namespace korvane
