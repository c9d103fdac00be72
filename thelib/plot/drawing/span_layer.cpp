#include "plot/drawing/span_layer.h"

#include <algorithm>
#include <cstring>

namespace korvane {

void SpanLayer::Reset(QImage& frame, const QImage& backdrop) {
  frame_ = &frame;
  backdrop_ = &backdrop;
  taken_.assign(static_cast<std::size_t>(std::max(frame.width(), 0)), {});
  pending_.assign(taken_.size(), {});
  pending_columns_ = 0;
}

void SpanLayer::BeginFrame() {
  // The frame before put back all that it had to: a frame that leaves some is drawn afresh.
  std::swap(taken_, pending_);
  std::ranges::fill(taken_, Rows{});
  pending_columns_ = static_cast<int>(std::ranges::count_if(pending_, [](Rows rows) { return !rows.empty(); }));
}

void SpanLayer::FinishTraces(DirtyTiles* tiles) {
  const auto depth = static_cast<std::size_t>(frame_ ? frame_->depth() / 8 : 0);
  for (int x = 0; pending_columns_ > 0 && x < static_cast<int>(pending_.size()); ++x) {
    const Rows rows = pending_[x];
    if (rows.empty()) continue;
    const std::size_t offset = static_cast<std::size_t>(x) * depth;
    for (int y = rows.first; y < rows.end; ++y) {
      std::memcpy(frame_->scanLine(y) + offset, backdrop_->constScanLine(y) + offset, depth);
    }
    if (tiles) tiles->MarkShown(QRect(x, rows.first, 1, rows.end - rows.first));
    PutBack(x);
  }
}

void SpanLayer::Take(int x, Rows rows) {
  if (rows.empty()) return;
  Rows& taken = taken_[x];
  taken = taken.empty() ? rows : Rows{std::min(taken.first, rows.first), std::max(taken.end, rows.end)};
}

}  // namespace korvane
