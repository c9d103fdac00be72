#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

namespace korvane {

/// The texts and tags that a plot draws in a frame, with the pixels that each gave. A frame draws most of them as the
/// frame before did, in the same place and over the same pixels: such a text is copied as it came out, not laid out
/// and drawn anew. Whatever differs, the text itself, its font, colours or place, the painter's state or a single
/// pixel of what lies under it, draws it as usual. Only painters on 32-bit images of whole pixels keep texts.
class KeptTexts {
 public:
  /// What is drawn. The face is that of a tag, and invalid for a plain text.
  struct Text {
    QRect rect;
    QString text;
    QFont font;
    int flags = 0;
    QColor color;
    QColor face;

    bool operator==(const Text&) const = default;
  };

  /// Draws the text with `draw`, which draws it with `painter` on `image` and changes nothing beyond `reach`, or puts
  /// back what that drew before.
  void Draw(QPainter& painter, QImage& image, const Text& text, const QRect& reach, const std::function<void()>& draw);

  /// A frame begins; what it does not draw again is forgotten at its end.
  void BeginFrame();
  void EndFrame();
  void Clear() { kept_.clear(); }

  /// Of the texts drawn since the frame began, how many were put back.
  int put_back() const { return put_back_; }

 private:
  struct Kept {
    Text text;
    QPainter::RenderHints hints;
    QRect reach;
    QImage under;
    QImage drawn;
    bool used = false;
  };

  std::vector<Kept> kept_;
  int put_back_ = 0;
};

}  // namespace korvane
