#include "panes/controls/texture.h"

#include <QPainter>
#include <algorithm>
#include <random>

namespace korvane {
namespace {

constexpr int kLastColor = 255;
constexpr int kHalf = 128;
constexpr int kNoise = 8;
constexpr int kLargestRandom = 32767;

QRgb Blend(const QColor& from, const QColor& to, int share) {
  const auto mix = [share](int a, int b) { return (a * (kHalf - share) + b * share) / kHalf; };
  return qRgb(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

QList<QRgb> Palette(const CPlotDib::Colors& colors) {
  QList<QRgb> palette;
  for (int share = 0; share < kHalf; ++share) palette.append(Blend(colors.bottom, colors.middle, share));
  for (int share = 1; share <= kHalf; ++share) palette.append(Blend(colors.middle, colors.top, share));
  return palette;
}

/// Both ramps leave room for the noise at either end of the palette.
int RowColor(CPlotDib::Kind kind, int rows_from_bottom, int height) {
  if (kind == CPlotDib::Kind::kLinear) return (kLastColor - 2 * kNoise) * rows_from_bottom / height + kNoise;
  const int t = kLastColor * rows_from_bottom / height - (kHalf - 1);
  return t * t * t / (kHalf * kHalf) * (kHalf - kNoise) / kHalf + kHalf;
}

}  // namespace

void CPlotDib::CreateTexture(QSize size, Kind kind, const Colors& colors) {
  image_ = QImage(size, QImage::Format_Indexed8);
  if (image_.isNull()) return;
  image_.setColorTable(Palette(colors));

  std::minstd_rand generator;
  std::uniform_int_distribution random(0, kLargestRandom);
  for (int y = 0; y < size.height(); ++y) {
    const int base = RowColor(kind, size.height() - 1 - y, size.height());
    std::generate_n(image_.scanLine(y), size.width(), [&] {
      const int noise = random(generator) / (kLargestRandom / (2 * kNoise)) - kNoise;
      return static_cast<uchar>(std::clamp(base + noise, 0, kLastColor));
    });
  }
}

bool CPlotDib::Draw(QPainter& painter, QPoint top_left) const {
  if (image_.isNull()) return false;
  painter.drawImage(top_left, image_);
  return true;
}

}  // namespace korvane
