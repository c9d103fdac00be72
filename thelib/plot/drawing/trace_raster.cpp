#include "plot/drawing/trace_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "plot/axes/pixels.h"

namespace korvane {
namespace {

constexpr int kSlices = 4;
constexpr int kOpaque = 256;
constexpr int kAlphaPerSlice = kOpaque / kSlices;
static_assert(kAlphaPerSlice * kSlices == kOpaque);
// One cache line of pixels.
constexpr int kBandWidth = 16;
// Of a band, in device pixels: the lines of one such stretch of a column fit into the first level of the cache even
// where the image's rows are an unlucky multiple of its sets apart.
constexpr int kStretchRows = 32;
// A column that makes nearly all of the way between its neighbours is an edge and stays upright.
constexpr double kEdgeShare = 0.8;
// Snapping the ends of a shorter bar would put a kink into the crest of a smooth curve.
constexpr double kShortestSnappedBar = 2;

double Middle(const TraceColumn& column) { return (column.top + column.bottom) / 2; }

// A whole band in a loop of known length, which the compiler turns into a few wide stores.
void FillRun(QRgb* first, int count, QRgb color) {
  if (count != kBandWidth) return (void)std::fill_n(first, count, color);
  for (int i = 0; i < kBandWidth; ++i) first[i] = color;
}

// Rounds the coordinate of a pixel edge; std::lround is a library call and this runs for every dot.
int ToDevice(int logical, double ratio) { return static_cast<int>(std::floor(logical * ratio + 0.5)); }

QRgb Blend(QRgb under, QRgb over, int alpha) {
  constexpr QRgb kRedBlue = 0x00FF00FF;
  constexpr QRgb kGreen = 0x0000FF00;
  const auto mix = [&](QRgb mask) {
    return (((over & mask) * alpha + (under & mask) * (kOpaque - alpha)) >> 8) & mask;
  };
  return 0xFF000000 | mix(kRedBlue) | mix(kGreen);
}

}  // namespace

PixelWindow::PixelWindow(PlotCanvas& canvas, const QRect& rect)
    : ratio_(canvas.image().devicePixelRatio()),
      image_size_(canvas.image().size()),
      stride_(canvas.image().bytesPerLine() / qsizetype{sizeof(QRgb)}),
      dirty_(canvas.dirty()),
      dots_(canvas.dots()) {
  const QPoint corner(ToDevice(rect.x(), ratio_), ToDevice(rect.y(), ratio_));
  corner_ = corner;
  const QSize size(ToDevice(rect.width(), ratio_), ToDevice(rect.height(), ratio_));
  if (!canvas.image().rect().contains(corner) || size.isEmpty()) {
    size_ = {0, 0};
    return;
  }
  size_ = (QRect(corner, size) & canvas.image().rect()).size();
  origin_ = reinterpret_cast<QRgb*>(canvas.image().scanLine(corner.y())) + corner.x();
}

void PixelWindow::FillSquare(int x, int y, int size, QRgb color) const {
  const int side = SquareSide(size);
  const QPoint corner = SquareCorner(x, y, size);
  const int left = corner.x(), top = corner.y();
  const int first_row = std::max(top, 0), end_row = std::min(top + side, height());
  const int first_column = std::max(left, 0), end_column = std::min(left + side, width());
  if (first_row >= end_row || first_column >= end_column) return;
  if (dirty_) {
    dirty_->MarkInside(corner_.x() + first_column, corner_.y() + first_row, corner_.x() + end_column - 1,
                       corner_.y() + end_row - 1);
  }
  for (int row = first_row; row < end_row; ++row) {
    for (int column = first_column; column < end_column; ++column) at(column, row) = color;
  }
}

/// The path of the pen through one column, in device pixels: a slanted piece of a slope, or an upright bar that the
/// neighbours may join at any height.
struct TraceRaster::Node {
  QPointF in;
  QPointF out;
  bool upright = true;

  QPointF JoinAt(QPointF end, double wanted_y) const {
    return upright ? QPointF(end.x(), std::clamp(wanted_y, in.y(), out.y())) : end;
  }
};

void TraceRaster::DrawVectors(const PixelWindow& window, std::span<const TraceColumn> columns, int pen_width,
                              const QColor& color) {
  ratio_ = window.ratio();
  pen_radius_ = QSizeF(pen_width * ratio_, std::max(1.0, std::round(pen_width * ratio_))) / 2;
  height_ = static_cast<float>(window.height());
  tops_.assign(static_cast<std::size_t>(window.width()) * kSlices, height_);
  bottoms_.assign(tops_.size(), 0);

  Node previous;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Node node = MakeNode(columns, i);
    if (i > 0) {
      const QPointF from = previous.JoinAt(previous.out, node.in.y());
      AddSegment(from, node.JoinAt(node.in, from.y()));
    }
    AddSegment(node.in, node.out);
    previous = node;
  }
  for (int x = 0; x < window.width(); x += kBandWidth) FillBand(window, x, color.rgb());
}

TraceRaster::Node TraceRaster::MakeNode(std::span<const TraceColumn> columns, std::size_t index) const {
  const TraceColumn& here = columns[index];
  const TraceColumn& before = columns[index > 0 ? index - 1 : std::min<std::size_t>(1, columns.size() - 1)];
  const TraceColumn& after = index + 1 < columns.size() ? columns[index + 1] : before;
  const double x = (here.column + 0.5) * ratio_;
  const double extent = here.bottom - here.top;

  const bool falls = before.bottom <= here.top && here.bottom <= after.top;
  const bool rises = after.bottom <= here.top && here.bottom <= before.top;
  const double travel = std::abs(Middle(after) - Middle(before));
  if (extent > 0 && (falls || rises) && extent < kEdgeShare * travel) {
    const double reach = std::min(0.5, extent / travel) * ratio_;
    return {{x - reach, (falls ? here.top : here.bottom) * ratio_},
            {x + reach, (falls ? here.bottom : here.top) * ratio_},
            false};
  }

  // Level runs and tall bars lie on whole pixels, where they are crisp.
  const bool level = extent == 0 && (here.top == Middle(before) || here.top == Middle(after));
  if (level || extent > kShortestSnappedBar) return {{x, SnapRow(here.top)}, {x, SnapRow(here.bottom)}};
  return {{x, here.top * ratio_}, {x, here.bottom * ratio_}};
}

double TraceRaster::SnapRow(double row) const {
  const int pixel = row < 0 ? ToPixel(row) - 1 : ToPixel(row);
  return std::floor((pixel + 0.5) * ratio_ - pen_radius_.height() + 0.5) + pen_radius_.height();
}

// The pen is a square. `to` does not lie left of `from`.
void TraceRaster::AddSegment(QPointF from, QPointF to) {
  const double reach = pen_radius_.width();
  const int first = std::max(0, static_cast<int>(std::ceil((from.x() - reach) * kSlices - 0.5)));
  const int end =
      std::min(static_cast<int>(tops_.size()), static_cast<int>(std::ceil((to.x() + reach) * kSlices - 0.5)));
  const double run = to.x() - from.x();
  const bool upright = run < 1.0 / kOpaque;
  if (upright) {
    // The same rows for every slice, as the loop below, with no slope, would find them one by one.
    const double y1 = from.y() + 0.0;
    const auto top = static_cast<float>(std::min(y1, to.y()) - pen_radius_.height());
    const auto bottom = static_cast<float>(std::max(y1, to.y()) + pen_radius_.height());
    for (int slice = first; slice < end; ++slice) {
      tops_[slice] = std::min(tops_[slice], top);
      bottoms_[slice] = std::max(bottoms_[slice], bottom);
    }
    return;
  }
  const double slope = (to.y() - from.y()) / run;
  for (int slice = first; slice < end; ++slice) {
    const double x = (slice + 0.5) / kSlices - from.x();
    const double y1 = from.y() + slope * std::max(x - reach, 0.0);
    const double y2 = from.y() + slope * std::min(x + reach, run);
    tops_[slice] = std::min(tops_[slice], static_cast<float>(std::min(y1, y2) - pen_radius_.height()));
    bottoms_[slice] = std::max(bottoms_[slice], static_cast<float>(std::max(y1, y2) + pen_radius_.height()));
  }
}

// The rows that every slice of the columns [from, to) covers whole; empty, with first >= end, when there are none.
TraceRaster::Rows TraceRaster::SolidRows(int from, int to) const {
  const auto first = std::ptrdiff_t{from} * kSlices, end = std::ptrdiff_t{to} * kSlices;
  const float top = *std::max_element(tops_.begin() + first, tops_.begin() + end);
  const float bottom = *std::min_element(bottoms_.begin() + first, bottoms_.begin() + end);
  return {ToRow(std::ceil(top)), ToRow(bottom)};
}

// Going down a column touches a new cache line for every pixel, so what a band of columns shares is filled by rows,
// and the rest of its columns a stretch of rows at a time, short enough that the band's lines stay in the cache from
// one column to the next.
void TraceRaster::FillBand(const PixelWindow& window, int left, QRgb color) const {
  const int right = std::min(left + kBandWidth, window.width());
  const auto first = tops_.begin() + std::ptrdiff_t{left} * kSlices,
             end = tops_.begin() + std::ptrdiff_t{right} * kSlices;
  const int top = ToRow(*std::min_element(first, end));
  const int bottom = ToRow(std::ceil(
      *std::max_element(bottoms_.begin() + (first - tops_.begin()), bottoms_.begin() + (end - tops_.begin()))));
  if (top >= bottom) return;
  window.Touch({left, top, right - left, bottom - top});
  const Rows shared = SolidRows(left, right);
  for (int y = shared.first; y < shared.end; ++y) FillRun(&window.at(left, y), right - left, color);

  // Per column: the rows that it touches, those of them that every slice covers whole, and of those the ones that
  // the band's shared rows left.
  struct ColumnRows {
    Rows touched, solid, done;
  };
  std::array<ColumnRows, kBandWidth> columns{};
  for (int x = left; x < right; ++x) {
    const auto slices = [x](const std::vector<float>& all) {
      return std::span(all).subspan(static_cast<std::size_t>(x) * kSlices, kSlices);
    };
    const Rows touched{ToRow(std::ranges::min(slices(tops_))), ToRow(std::ceil(std::ranges::max(slices(bottoms_))))};
    const Rows solid = SolidRows(x, x + 1).Or(touched.end);
    columns[x - left] = {touched, solid, shared.Or(solid.end)};
  }
  for (int stretch = top; stretch < bottom; stretch += kStretchRows) {
    const int stretch_end = std::min(stretch + kStretchRows, bottom);
    const auto clip = [&](int from, int to) { return Rows{std::max(from, stretch), std::min(to, stretch_end)}; };
    for (int x = left; x < right; ++x) {
      const auto& [touched, solid, done] = columns[x - left];
      BlendRows(window, x, clip(touched.first, solid.first), color);
      for (const Rows rows : {clip(solid.first, done.first), clip(done.end, solid.end)}) {
        for (int y = rows.first; y < rows.end; ++y) window.at(x, y) = color;
      }
      BlendRows(window, x, clip(solid.end, touched.end), color);
    }
  }
}

// The slices' ends are loaded once for all rows, and their shares added in the same order as always.
void TraceRaster::BlendRows(const PixelWindow& window, int x, Rows rows, QRgb color) const {
  if (rows.first >= rows.end) return;
  std::array<float, kSlices> tops{}, bottoms{};
  std::copy_n(tops_.begin() + std::ptrdiff_t{x} * kSlices, kSlices, tops.begin());
  std::copy_n(bottoms_.begin() + std::ptrdiff_t{x} * kSlices, kSlices, bottoms.begin());
  for (int y = rows.first; y < rows.end; ++y) {
    const auto edge = static_cast<float>(y);
    std::array<float, kSlices> shares{};
    for (int slice = 0; slice < kSlices; ++slice) {
      shares[slice] = std::max(0.0F, std::min(bottoms[slice], edge + 1) - std::max(tops[slice], edge));
    }
    float covered = 0;
    for (const float share : shares) covered += share;
    window.at(x, y) = Blend(window.at(x, y), color, static_cast<int>(covered * kAlphaPerSlice));
  }
}

}  // namespace korvane
