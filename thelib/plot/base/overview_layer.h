#pragma once

#include <QImage>
#include <QRect>
#include <array>
#include <cstddef>
#include <vector>

#include "axes/axis_range.h"
#include "wavefile/tracks/plot_points.h"

namespace korvane {

/// The position bar's overview of the traces, kept as the two pictures that a frame puts together: the traces over the
/// backdrop, as the window shows them, and the traces between the light face and its veil, as the rest of the bar
/// does. A repaint in which only the window moved, or nothing changed, copies their columns instead of drawing the
/// traces of the whole records again. A key says what the pictures show: the builds of the envelopes, the bar, the
/// range and the traces' looks, so that a record that changed, in place or not, is drawn anew; and the backdrop's face
/// of the bar, which a moved window leaves as it was, is compared too. The pictures are made only when a frame shows
/// the same key a second time, so that a record that changes in every frame costs nothing more. Coordinates are device
/// pixels.
class OverviewLayer {
 public:
  /// What a trace looks like in the overview, besides its envelope.
  struct Look {
    QRgb color;
    int pen_width;
    double top;
    double span;

    bool operator==(const Look&) const = default;
  };
  struct Key {
    QRect bar;
    AxisRange whole;
    unsigned style = 0;
    QRgb light = 0;
    QRgb veil = 0;
    std::vector<std::size_t> traces;  ///< Which of the plot's traces have an envelope there.
    std::vector<Look> looks;          ///< Of those.
    std::vector<plotpoints> envelopes;
  };
  enum class Use { kDraw, kMake, kCopy };
  enum class Picture { kInside, kOutside };

  /// The key of this frame, to be filled in; its envelopes keep their capacity.
  Key& Next() { return next_; }
  /// What to do with the key filled in, over `backdrop`: draw the overview as usual, make the pictures, or copy them.
  /// The key is then the current one.
  Use Begin(const QImage& backdrop);
  const Key& current() const { return kept_; }
  /// Where the overview is drawn as usual for a while.
  void Forget();

  /// Keeps the bar of `frame` as one of the pictures, drawn over the bar of `backdrop`.
  void Keep(const QImage& frame, const QImage& backdrop, Picture picture);
  /// Puts the pictures into the bar of `frame`: outside the window in the columns of `outside`, inside it elsewhere.
  void Copy(QImage& frame, const std::array<QRect, 2>& outside) const;

 private:
  bool SameFace(const QImage& backdrop) const;

  Key next_;
  Key kept_;
  bool valid_ = false;
  QImage face_;
  QImage inside_;
  QImage outside_;
};

}  // namespace korvane
