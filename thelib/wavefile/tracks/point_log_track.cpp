#include "wavefile/tracks/point_log_track.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "numeric/decibel.h"

namespace korvane {
namespace {

double Log10OrZero(double value) { return value > 0 ? std::log10(value) : 0; }
double DbOrZero(double amplitude) { return amplitude > 0 ? 20 * Log10(amplitude) : 0; }

/// Pairs are placed in their columns this many at a time.
constexpr std::size_t kBlock = 256;

/// Where the x of a fill fall in its window.
struct ColumnScale {
  double from, last_column, window, first, last;

  bool Holds(double x) const { return first <= x && x <= last; }
  /// Only for an x that the window holds.
  int Column(double x) const { return static_cast<int>((x - from) * last_column / window); }
};

/// Column() of each x that the window holds, and 0 for the others.
void ColumnsOf(const ColumnScale& scale, std::span<const double> xs, std::span<int> columns) {
  for (std::size_t i = 0; i < xs.size(); ++i) columns[i] = scale.Holds(xs[i]) ? scale.Column(xs[i]) : 0;
}

#if defined(__x86_64__)
/// ColumnsOf() four at a time, with the same steps: the divisions are most of the work of a fill, and one vector takes
/// four of them in about the time of one.
[[gnu::target("avx2")]] void ColumnsOfWide(const ColumnScale& scale, std::span<const double> xs,
                                           std::span<int> columns) {
  const __m256d from = _mm256_set1_pd(scale.from), last_column = _mm256_set1_pd(scale.last_column);
  const __m256d window = _mm256_set1_pd(scale.window), first = _mm256_set1_pd(scale.first);
  const __m256d last = _mm256_set1_pd(scale.last);
  std::size_t i = 0;
  for (; i + 4 <= xs.size(); i += 4) {
    const __m256d x = _mm256_loadu_pd(xs.data() + i);
    const __m256d held = _mm256_and_pd(_mm256_cmp_pd(first, x, _CMP_LE_OQ), _mm256_cmp_pd(x, last, _CMP_LE_OQ));
    // An x outside the window is taken as its start, whose column is 0.
    const __m256d inside = _mm256_blendv_pd(from, x, held);
    const __m256d place = _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(inside, from), last_column), window);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(columns.data() + i), _mm256_cvttpd_epi32(place));
  }
  ColumnsOf(scale, xs.subspan(i), columns.subspan(i));
}
#endif

void PlaceInColumns(const ColumnScale& scale, std::span<const double> xs, std::span<int> columns) {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return ColumnsOfWide(scale, xs, columns);
#endif
  ColumnsOf(scale, xs, columns);
}

}  // namespace

PointLogTrack::PointLogTrack(std::string name, WaveTrackInfo info, std::size_t point_count)
    : EnvelopeTrack(std::move(name), std::move(info)),
      pairs_(point_count),
      log_x_(point_count),
      decibels_(point_count) {}

std::optional<TrackRange> PointLogTrack::GetXRange() const {
  if (GetLength() == 0) return TrackRange{};
  return TrackRange{pairs_.front().x, pairs_.back().x};
}

double PointLogTrack::GetSampleInterval(double fallback) const {
  if (GetLength() == 0) return fallback;
  return (pairs_.back().x - pairs_.front().x) / static_cast<double>(pairs_.size());
}

void PointLogTrack::SetPairsRaw(std::span<const XyPoint> pairs, std::uint64_t position) {
  if (position < pairs_.size()) {
    const auto first = static_cast<std::size_t>(position);
    pairs = pairs.first(std::min(pairs.size(), pairs_.size() - first));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      pairs_[first + i] = pairs[i];
      log_x_[first + i] = Log10OrZero(pairs[i].x);
      decibels_[first + i] = DbOrZero(pairs[i].y);
    }
  }
  written_ = true;
  MarkStale();
}

void PointLogTrack::AppendPairs(std::span<const XyPoint> pairs) {
  for (const XyPoint& pair : pairs) {
    pairs_.push_back(pair);
    log_x_.push_back(Log10OrZero(pair.x));
    decibels_.push_back(DbOrZero(pair.y));
  }
  written_ = true;
  MarkStale();
}

std::size_t PointLogTrack::ReadPairs(std::span<XyPoint> destination, std::uint64_t first) const {
  if (first >= pairs_.size()) return 0;
  const std::size_t count = std::min(destination.size(), pairs_.size() - static_cast<std::size_t>(first));
  std::copy_n(pairs_.begin() + static_cast<std::ptrdiff_t>(first), count, destination.begin());
  return count;
}

std::optional<TrackRange> PointLogTrack::GetDrawnRange(bool log_x) const {
  if (pairs_.empty()) return std::nullopt;
  if (log_x) return TrackRange{log_x_.front(), log_x_.back()};
  return GetXRange();
}

void PointLogTrack::Fill(plotpoints& request) {
  const ColumnScale scale{.from = request.x_from,
                          .last_column = static_cast<double>(request.capacity() - 1),
                          .window = request.x_to - request.x_from,
                          .first = request.first_x,
                          .last = request.last_x};
  request.samples_per_column = 0;
  std::array<double, kBlock> linear_x;
  std::array<int, kBlock> columns;
  std::array<double, kBlock> values;
  for (std::size_t start = 0; start < pairs_.size(); start += kBlock) {
    const std::size_t count = std::min(kBlock, pairs_.size() - start);
    std::span<const double> xs = std::span(log_x_).subspan(start, count);
    if (!request.log_x) {
      for (std::size_t i = 0; i < count; ++i) linear_x[i] = pairs_[start + i].x;
      xs = std::span(linear_x).first(count);
    }
    PlaceInColumns(scale, xs, columns);
    // The pairs in the window, with their columns moved up to theirs.
    std::size_t held = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!scale.Holds(xs[i])) continue;
      columns[held] = columns[i];
      values[held++] = request.log_values ? decibels_[start + i] : pairs_[start + i].y;
    }
    if (request.AddEach(std::span(columns).first(held), std::span(values).first(held))) request.samples_per_column = 1;
  }
}

}  // namespace korvane
