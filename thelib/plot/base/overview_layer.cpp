#include "plot/base/overview_layer.h"

#include <algorithm>
#include <cstring>

namespace korvane {
namespace {

// Not by their entries: a record written anew with the same samples, as a benchmark may do, must cost what any new
// record costs.
bool SameEnvelope(const plotpoints& one, const plotpoints& other) { return one.build == other.build; }

bool SameKey(const OverviewLayer::Key& one, const OverviewLayer::Key& other) {
  return one.bar == other.bar && one.whole.low == other.whole.low && one.whole.high == other.whole.high &&
         one.style == other.style && one.light == other.light && one.veil == other.veil && one.traces == other.traces &&
         one.looks == other.looks && std::ranges::equal(one.envelopes, other.envelopes, SameEnvelope);
}

}  // namespace

OverviewLayer::Use OverviewLayer::Begin(const QImage& backdrop) {
  if (valid_ && SameKey(next_, kept_)) {
    if (!inside_.isNull() && !outside_.isNull() && SameFace(backdrop)) return Use::kCopy;
    return Use::kMake;
  }
  std::swap(next_, kept_);
  valid_ = true;
  inside_ = QImage();
  outside_ = QImage();
  return Use::kDraw;
}

void OverviewLayer::Forget() {
  valid_ = false;
  inside_ = QImage();
  outside_ = QImage();
}

void OverviewLayer::Keep(const QImage& frame, const QImage& backdrop, Picture picture) {
  face_ = backdrop.copy(kept_.bar);
  (picture == Picture::kInside ? inside_ : outside_) = frame.copy(kept_.bar);
}

bool OverviewLayer::SameFace(const QImage& backdrop) const {
  const QRect& bar = kept_.bar;
  if (face_.size() != bar.size() || !backdrop.rect().contains(bar) || backdrop.format() != face_.format()) return false;
  const auto depth = static_cast<std::size_t>(backdrop.depth() / 8);
  for (int y = 0; y < bar.height(); ++y) {
    if (std::memcmp(backdrop.constScanLine(bar.top() + y) + static_cast<std::size_t>(bar.left()) * depth,
                    face_.constScanLine(y), static_cast<std::size_t>(bar.width()) * depth) != 0) {
      return false;
    }
  }
  return true;
}

void OverviewLayer::Copy(QImage& frame, const std::array<QRect, 2>& outside) const {
  const QRect& bar = kept_.bar;
  const auto depth = static_cast<std::size_t>(frame.depth() / 8);
  const auto bytes = static_cast<std::size_t>(bar.width()) * depth;
  for (int y = 0; y < bar.height(); ++y) {
    uchar* const row = frame.scanLine(bar.top() + y) + static_cast<std::size_t>(bar.left()) * depth;
    std::memcpy(row, inside_.constScanLine(y), bytes);
    for (const QRect& rect : outside) {
      const int from = std::max(rect.left(), bar.left()) - bar.left();
      const int to = std::min(rect.right(), bar.right()) - bar.left();
      if (rect.isEmpty() || from > to) continue;
      const std::size_t offset = static_cast<std::size_t>(from) * depth;
      std::memcpy(row + offset, outside_.constScanLine(y) + offset, static_cast<std::size_t>(to - from + 1) * depth);
    }
  }
}

}  // namespace korvane
