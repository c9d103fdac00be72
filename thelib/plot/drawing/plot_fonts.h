#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace korvane {

/// The fonts of a plot. Their height is also the unit in which the plot measures margins and marks.
class PlotFonts {
 public:
  /// The height at which point sizes are what they say; everything scales from there.
  static constexpr int kNominalHeight = 16;
  /// Below this the captions of the controls can no longer be read.
  static constexpr int kSmallestHeight = 12;

  /// 0 follows the user-interface font.
  explicit PlotFonts(int height = 0);

  int height() const { return height_; }
  /// A multiple of the height in whole pixels.
  int Scaled(double heights) const { return static_cast<int>(heights * height_); }
  /// The width of a thin mark: one pixel at the nominal height.
  int hairline() const;

  QFont regular() const { return OfLineHeight(height_); }
  QFont small() const;
  QFont Points(double size) const;

 private:
  static QFont OfLineHeight(int pixels);

  int height_;
};

/// The size of one line, rounded up.
QSize TextSize(const QFont& font, const QString& text);
/// Below this em in pixels no text can be read.
inline constexpr int kSmallestLegibleEm = 8;

/// The font, made smaller if need be so that the text is no wider than `width`, but not below `smallest_em` pixels.
QFont FitFont(QFont font, const QString& text, int width, int smallest_em = kSmallestLegibleEm);

}  // namespace korvane
