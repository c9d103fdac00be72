// The reduction of a time window to pixel columns, which the timing plot paints.

#include <algorithm>

#include "logicmng/capture/mem_file.h"
#include "platform/numbers.h"

namespace korvane {

bool LogicMemFileCp::FillPoints(logicpoints& points) const {
  const bool same = cached_.pixel_num == points.pixel_num && cached_.start_ps == points.start_ps &&
                    cached_.end_ps == points.end_ps && cached_records_ == RecordCount();
  if (!same) {
    cached_result_ = Reduce(points);
    cached_ = points;
    cached_records_ = RecordCount();
    return cached_result_;
  }
  points = cached_;
  return cached_result_;
}

bool LogicMemFileCp::Reduce(logicpoints& points) const {
  points.count = 0;
  points.timerealmin = points.timerealmax = 0;
  const int width = points.pixel_num;
  const long double start = points.start_ps;
  const long double end = points.end_ps;
  const long double duration = TimeOfIndex(GetLastIndex());
  if (width <= 0 || blocks_.empty() || !(end > 0) || !(end > start) || start >= duration) return false;

  const long double real_min = start > 0 ? start : 0;
  const long double real_max = std::min(end, duration);
  const std::uint64_t f = *IndexAt(real_min);
  const std::uint64_t g = *IndexAt(real_max);
  if (f == g) return false;
  // A capture that does not start at index 0 holds nothing before its first record.
  std::uint64_t position = LastRecordUpTo(f).value_or(0);
  if (Record(position).index > g) return false;
  const std::uint64_t last = *LastRecordUpTo(g);

  const long double period = kPsPerSecond / info_.sample_rate;
  const auto column_of_index = [&](std::uint64_t index) {
    const long double x = (index * period - start) * (width - 1) / (end - start);
    return Truncate<std::int64_t>(static_cast<double>(x));
  };
  const auto column = [&](std::uint64_t at) { return column_of_index(Record(at).index); };
  // The last sample up to g that falls into column x, from the sample `from` in it: estimated, then corrected.
  const auto last_sample_in = [&](std::int64_t x, std::uint64_t from) {
    if (width == 1) return g;
    const long double estimate = ((x + 1) * (end - start) / (width - 1) + start) / period;
    std::uint64_t index = estimate <= from ? from : estimate >= g ? g : static_cast<std::uint64_t>(estimate);
    while (index > from && column_of_index(index) > x) --index;
    while (index < g && column_of_index(index + 1) <= x) ++index;
    return index;
  };
  // Every record up to g falls into a column below `width`, and only the first can lie left of the window.
  const auto put = [&](std::int64_t x, LogicMemFileBlock::Bits bits, std::uint32_t first, std::uint32_t final) {
    if (points.count == static_cast<int>(points.columns.size())) return;
    points.columns[points.count++] = {static_cast<std::int32_t>(std::clamp<std::int64_t>(x, -1, width - 1)),
                                      bits.all_set, bits.any_set, first, final};
  };

  while (position <= last) {
    const std::int64_t x = column(position);
    std::uint64_t inside = position;
    // A column of many records ends where its last sample lies; one of a single record is told by the next record.
    if (position < last && column(position + 1) == x) {
      inside = LastRecordFrom(position + 1, last_sample_in(x, Record(position + 1).index));
    }
    const std::uint32_t first = Record(position).value;
    const std::uint32_t final = Record(inside).value;
    // What the first and last records hold often says enough, with the blocks wholly in the column, that the parts of
    // blocks at its ends need not be read.
    put(x, BitsOf(position, inside + 1, {first & final, first | final}), first, final);
    position = inside + 1;
  }
  // The level in force at the window's end goes on to its right edge.
  if (points.count > 0 && points.count < static_cast<int>(points.columns.size()) && g < GetLastIndex()) {
    const std::uint32_t value = points.columns[points.count - 1].last;
    points.columns[points.count++] = {width, value, value, value, value};
  }
  points.timerealmin = static_cast<double>(real_min);
  points.timerealmax = static_cast<double>(real_max);
  return true;
}

}  // namespace korvane
