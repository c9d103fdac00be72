#include "plot/drawing/kept_texts.h"

#include <cstddef>
#include <cstring>
#include <optional>

namespace korvane {
namespace {

constexpr std::size_t kPixelBytes = 4;

// A painter in any other state, or on any other image, could draw the same text otherwise.
bool Keeps(const QPainter& painter, const QImage& image) {
  return painter.device() == &image && image.depth() == 32 && image.devicePixelRatio() == 1 && !painter.hasClipping() &&
         painter.worldTransform().isIdentity() && painter.opacity() == 1 &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.brushOrigin() == QPointF();
}

std::size_t Offset(const QRect& reach) { return static_cast<std::size_t>(reach.left()) * kPixelBytes; }
std::size_t RowBytes(const QRect& reach) { return static_cast<std::size_t>(reach.width()) * kPixelBytes; }

bool SamePixels(const QImage& image, const QRect& reach, const QImage& kept) {
  for (int y = 0; y < reach.height(); ++y) {
    if (std::memcmp(image.constScanLine(reach.top() + y) + Offset(reach), kept.constScanLine(y), RowBytes(reach)) != 0)
      return false;
  }
  return true;
}

void PutBack(QImage& image, const QRect& reach, const QImage& kept) {
  for (int y = 0; y < reach.height(); ++y)
    std::memcpy(image.scanLine(reach.top() + y) + Offset(reach), kept.constScanLine(y), RowBytes(reach));
}

}  // namespace

void KeptTexts::Draw(QPainter& painter, QImage& image, const Text& text, const QRect& reach,
                     const std::function<void()>& draw) {
  const QRect inside = reach & image.rect();
  if (inside.isEmpty() || !Keeps(painter, image)) return draw();
  const QPainter::RenderHints hints = painter.renderHints();
  // The same text may be drawn twice, over what differs; it keeps what it gave over each.
  std::optional<std::size_t> again;
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    Kept& kept = kept_[i];
    if (kept.used || kept.reach != inside || kept.hints != hints || !(kept.text == text)) continue;
    if (!kept.drawn.isNull() && SamePixels(image, inside, kept.under)) {
      PutBack(image, inside, kept.drawn);
      kept.used = true;
      ++put_back_;
      return;
    }
    again = i;
  }
  // A reading that changes in every frame would only be copied in vain: a text is kept from its second frame on.
  if (!again) {
    kept_.push_back({text, hints, inside, {}, {}, true});
    return draw();
  }
  QImage under = image.copy(inside);
  draw();
  kept_[*again] = {text, hints, inside, std::move(under), image.copy(inside), true};
}

void KeptTexts::BeginFrame() {
  for (Kept& kept : kept_) kept.used = false;
  put_back_ = 0;
}

void KeptTexts::EndFrame() {
  std::erase_if(kept_, [](const Kept& kept) { return !kept.used; });
}

}  // namespace korvane
