#include "plot/drawing/trace_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Down a column, four pixels a step, where the compiler would take one.
void FillDown(QRgb* pixel, std::ptrdiff_t stride, int count, QRgb color) {
  for (; count >= 4; count -= 4, pixel += 4 * stride) {
    pixel[0] = color;
    pixel[stride] = color;
    pixel[2 * stride] = color;
    pixel[3 * stride] = color;
  }
  for (; count > 0; --count, pixel += stride) *pixel = color;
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

// The slices of a column, as one vector: a lane's comparisons are those that std::min and std::max make, so that what
// is found of all of them is what a loop over single slices finds.
typedef float SliceFloats __attribute__((vector_size(4 * sizeof(float))));
static_assert(kSlices == 4, "a column's slices are one vector of four");

SliceFloats LoadSlices(const float* at) {
  SliceFloats slices;
  std::memcpy(&slices, at, sizeof slices);
  return slices;
}

// The least and the most of the lanes, which are finite.
float Least(SliceFloats slices) { return std::min({slices[0], slices[1], slices[2], slices[3]}); }
float Most(SliceFloats slices) { return std::max({slices[0], slices[1], slices[2], slices[3]}); }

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
      const QPointF to = node.JoinAt(node.in, from.y());
      // A level join of two upright bars, at a height that both reach, whose slices meet, covers nothing that the bars
      // do not: its slices are theirs, and its rows lie within theirs. That is most columns of a noisy trace.
      const bool covered = previous.upright && node.upright && from.y() == to.y() &&
                           from.x() + pen_radius_.width() >= to.x() - pen_radius_.width();
      if (!covered) AddSegment(from, to);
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
  float* const tops = tops_.data();
  float* const bottoms = bottoms_.data();
  const double height = pen_radius_.height();
  const double run = to.x() - from.x();
  const bool upright = run < 1.0 / kOpaque;
  int slice = first;
  if (upright) {
    // The same rows for every slice, as the loop below, with no slope, would find them one by one.
    const double y1 = from.y() + 0.0;
    const auto top = static_cast<float>(std::min(y1, to.y()) - height);
    const auto bottom = static_cast<float>(std::max(y1, to.y()) + height);
#if defined(__SSE2__)
    for (; slice + kSlices <= end; slice += kSlices) {
      _mm_storeu_ps(tops + slice, _mm_min_ps(_mm_set1_ps(top), _mm_loadu_ps(tops + slice)));
      _mm_storeu_ps(bottoms + slice, _mm_max_ps(_mm_set1_ps(bottom), _mm_loadu_ps(bottoms + slice)));
    }
#endif
    for (; slice < end; ++slice) {
      tops[slice] = std::min(tops[slice], top);
      bottoms[slice] = std::max(bottoms[slice], bottom);
    }
    return;
  }
  const double slope = (to.y() - from.y()) / run;
#if defined(__SSE2__)
  // Four slices at a time, each with the arithmetic of the loop below and its comparisons: a minimum of the vectors
  // gives its second operand where neither is less, as std::min gives its first, so the operands are swapped, and the
  // ends come out the same to the bit.
  const __m128d from_x = _mm_set1_pd(from.x()), from_y = _mm_set1_pd(from.y()), slopes = _mm_set1_pd(slope);
  const __m128d reaches = _mm_set1_pd(reach), runs = _mm_set1_pd(run), heights = _mm_set1_pd(height);
  // Dividing by four is multiplying by a quarter, exactly.
  const __m128d quarter = _mm_set1_pd(1.0 / kSlices), halves = _mm_set_pd(1.5, 0.5);
  const auto ends = [&](__m128d at, __m128d& top, __m128d& bottom) {
    const __m128d x = _mm_sub_pd(_mm_mul_pd(_mm_add_pd(at, halves), quarter), from_x);
    const __m128d y1 = _mm_add_pd(from_y, _mm_mul_pd(slopes, _mm_max_pd(_mm_setzero_pd(), _mm_sub_pd(x, reaches))));
    const __m128d y2 = _mm_add_pd(from_y, _mm_mul_pd(slopes, _mm_min_pd(runs, _mm_add_pd(x, reaches))));
    top = _mm_sub_pd(_mm_min_pd(y2, y1), heights);
    bottom = _mm_add_pd(_mm_max_pd(y2, y1), heights);
  };
  for (; slice + kSlices <= end; slice += kSlices) {
    __m128d top_low, bottom_low, top_high, bottom_high;
    ends(_mm_set1_pd(slice), top_low, bottom_low);
    ends(_mm_set1_pd(slice + 2), top_high, bottom_high);
    const __m128 top = _mm_movelh_ps(_mm_cvtpd_ps(top_low), _mm_cvtpd_ps(top_high));
    const __m128 bottom = _mm_movelh_ps(_mm_cvtpd_ps(bottom_low), _mm_cvtpd_ps(bottom_high));
    _mm_storeu_ps(tops + slice, _mm_min_ps(top, _mm_loadu_ps(tops + slice)));
    _mm_storeu_ps(bottoms + slice, _mm_max_ps(bottom, _mm_loadu_ps(bottoms + slice)));
  }
#endif
  for (; slice < end; ++slice) {
    const double x = (slice + 0.5) / kSlices - from.x();
    const double y1 = from.y() + slope * std::max(x - reach, 0.0);
    const double y2 = from.y() + slope * std::min(x + reach, run);
    tops[slice] = std::min(tops[slice], static_cast<float>(std::min(y1, y2) - height));
    bottoms[slice] = std::max(bottoms[slice], static_cast<float>(std::max(y1, y2) + height));
  }
}

// Going down a column touches a new cache line for every pixel, so what a band of columns shares is filled by rows,
// and the rest of its columns a stretch of rows at a time, short enough that the band's lines stay in the cache from
// one column to the next.
void TraceRaster::FillBand(const PixelWindow& window, int left, QRgb color) const {
  const int right = std::min(left + kBandWidth, window.width());
  // The slices of a column are one vector; those of the band are reduced column by column, lane by lane.
  const auto tops_of = [this](int x) { return LoadSlices(tops_.data() + std::ptrdiff_t{x} * kSlices); };
  const auto bottoms_of = [this](int x) { return LoadSlices(bottoms_.data() + std::ptrdiff_t{x} * kSlices); };
  SliceFloats least_top = tops_of(left), most_top = least_top;
  SliceFloats least_bottom = bottoms_of(left), most_bottom = least_bottom;
  for (int x = left + 1; x < right; ++x) {
    const SliceFloats tops = tops_of(x), bottoms = bottoms_of(x);
    least_top = tops < least_top ? tops : least_top;
    most_top = most_top < tops ? tops : most_top;
    least_bottom = bottoms < least_bottom ? bottoms : least_bottom;
    most_bottom = most_bottom < bottoms ? bottoms : most_bottom;
  }
  const int top = ToRow(Least(least_top));
  const int bottom = ToRow(std::ceil(Most(most_bottom)));
  if (top >= bottom) return;
  window.Touch({left, top, right - left, bottom - top});
  // The rows that every slice of the band covers whole; none, with first >= end, when there are none.
  const Rows shared{ToRow(std::ceil(Most(most_top))), ToRow(Least(least_bottom))};
  for (int y = shared.first; y < shared.end; ++y) FillRun(&window.at(left, y), right - left, color);

  // Per column: the rows that it touches, those of them that every slice covers whole, and of those the ones that the
  // band's shared rows leave.
  struct ColumnRows {
    Rows touched, solid, done;
  };
  std::array<ColumnRows, kBandWidth> columns{};
  for (int x = left; x < right; ++x) {
    const SliceFloats tops = tops_of(x), bottoms = bottoms_of(x);
    const Rows touched{ToRow(Least(tops)), ToRow(std::ceil(Most(bottoms)))};
    const Rows solid = Rows{ToRow(std::ceil(Most(tops))), ToRow(Least(bottoms))}.Or(touched.end);
    columns[x - left] = {touched, solid, shared.Or(solid.end)};
  }

  for (int stretch = top; stretch < bottom; stretch += kStretchRows) {
    const int stretch_end = std::min(stretch + kStretchRows, bottom);
    const auto clip = [&](int from, int to) { return Rows{std::max(from, stretch), std::min(to, stretch_end)}; };
    for (int x = left; x < right; ++x) {
      const auto& [touched, solid, done] = columns[x - left];
      // The rows of a noisy band's columns lie far apart: most columns have none in most of its stretches.
      if (touched.end <= stretch || touched.first >= stretch_end) continue;
      for (const Rows rows : {clip(touched.first, solid.first), clip(solid.end, touched.end)}) {
        if (rows.first < rows.end) BlendRows(window, x, rows, color);
      }
      for (const Rows rows : {clip(solid.first, done.first), clip(done.end, solid.end)}) {
        if (rows.first < rows.end) FillDown(&window.at(x, rows.first), window.stride(), rows.end - rows.first, color);
      }
    }
  }
}

// The slices' ends are loaded once for all rows, and their shares added in the same order as always.
void TraceRaster::BlendRows(const PixelWindow& window, int x, Rows rows, QRgb color) const {
  if (rows.first >= rows.end) return;
  const SliceFloats tops = LoadSlices(tops_.data() + std::ptrdiff_t{x} * kSlices);
  const SliceFloats bottoms = LoadSlices(bottoms_.data() + std::ptrdiff_t{x} * kSlices);
  for (int y = rows.first; y < rows.end; ++y) {
    const auto edge = static_cast<float>(y);
    const SliceFloats below = edge + 1 < bottoms ? edge + 1 : bottoms;
    const SliceFloats above = tops < edge ? edge : tops;
    const SliceFloats span = below - above;
    const SliceFloats shares = 0.0F < span ? span : 0.0F;
    float covered = 0;
    for (int slice = 0; slice < kSlices; ++slice) covered += shares[slice];
    window.at(x, y) = Blend(window.at(x, y), color, static_cast<int>(covered * kAlphaPerSlice));
  }
}

}  // namespace korvane
