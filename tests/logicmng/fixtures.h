#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "logicmng/capture/mem_file.h"
#include "tests/wavefile/fixtures.h"

namespace korvane::test {

using Records = std::vector<TransitionRecord>;

/// One sample is a microsecond, so that times in picoseconds are indexes times 10^6.
constexpr std::uint32_t kRate = 1'000'000;
constexpr double kPeriodPs = 1e6;

/// A capture of these records, in blocks of `block_size` or, with several sizes, of each size in turn.
inline std::unique_ptr<LogicMemFileCp> MakeCapture(const Records& records, std::vector<std::size_t> block_sizes = {},
                                                   std::uint32_t rate = kRate, std::uint16_t channels = 8) {
  auto capture = std::make_unique<LogicMemFileCp>("capture", LogicMemFileInfo{channels, rate});
  if (block_sizes.empty()) {
    for (const TransitionRecord& record : records) capture->Append(record);
    return capture;
  }
  for (std::size_t at = 0, turn = 0; at < records.size(); ++turn) {
    const std::size_t size = std::min(block_sizes[turn % block_sizes.size()], records.size() - at);
    LogicMemFileBlock block(block_sizes[turn % block_sizes.size()]);
    block.Assign(std::span(records).subspan(at, size));
    capture->AddBlock(std::move(block));
    at += size;
  }
  return capture;
}

inline Records AllRecords(const LogicMemFileCp& capture) {
  Records records;
  for (std::size_t block = 0; block < capture.BlockCount(); ++block) {
    const auto part = capture.Block(block).records();
    records.insert(records.end(), part.begin(), part.end());
  }
  return records;
}

/// Records as a board gives them: index 0 first, rising indexes, values that change in few channels at a time, and
/// channels that stay quiet for long stretches. The last record repeats the value before it.
inline Records RandomRecords(std::mt19937& random, std::size_t count) {
  Records records{{static_cast<std::uint32_t>(random() & 0xFF), 0}};
  std::uint32_t index = 0;
  while (records.size() + 1 < count) {
    index += random() % 8 == 0 ? 1 + random() % 5000 : 1 + random() % 3;
    // Channel k changes with the probability 2^-k.
    std::uint32_t flips = 0;
    while (flips == 0) {
      for (unsigned bit = 0; bit < 8; ++bit) flips |= (random() % (1U << bit) == 0 ? 1U : 0U) << bit;
    }
    records.push_back({records.back().value ^ flips, index});
  }
  records.push_back({records.back().value, index + 1 + static_cast<std::uint32_t>(random() % 10)});
  return records;
}

// Plain reference versions of the queries: every record is looked at.

inline std::optional<std::size_t> InForce(const Records& records, long double time_ps) {
  if (time_ps < 0 || records.empty()) return std::nullopt;
  const auto index = static_cast<std::uint64_t>(time_ps * kRate / 1e12L);
  if (index > records.back().index) return std::nullopt;
  std::optional<std::size_t> found;
  for (std::size_t at = 0; at < records.size() && records[at].index <= index; ++at) found = at;
  return found;
}

inline LogicPlotPoint PointOf(const TransitionRecord& record) {
  return {record.value, static_cast<double>(record.index * 1e12L / kRate)};
}

inline std::vector<LogicPlotPoint> ReferenceEdges(const Records& records, int channel, double time_ps) {
  const std::uint32_t mask = 1U << (channel % 32);
  const auto level = [&](std::size_t at) { return records[at].value & mask; };
  const auto in_force = InForce(records, time_ps);
  if (!in_force) return {};
  std::size_t edge = *in_force;
  while (edge > 0 && level(edge - 1) == level(*in_force)) --edge;
  if (edge == 0) return {};
  std::vector<LogicPlotPoint> edges{PointOf(records[edge])};
  for (std::size_t at = edge + 1; at < records.size() && edges.size() < 3; ++at) {
    if (level(at) != level(at - 1)) edges.push_back(PointOf(records[at]));
  }
  return edges;
}

/// The columns record by record, merging those of one column.
inline std::vector<LogicColumn> ReferenceColumns(const Records& records, double start, double end, int width) {
  const long double duration = records.back().index * 1e12L / kRate;
  if (!(end > 0) || !(end > start) || start >= duration) return {};
  const long double low = std::max<long double>(start, 0);
  const long double high = std::min<long double>(end, duration);
  const auto f = static_cast<std::uint64_t>(low * kRate / 1e12L);
  const auto g = static_cast<std::uint64_t>(high * kRate / 1e12L);
  if (f == g) return {};
  std::vector<LogicColumn> columns;
  for (std::size_t at = *InForce(records, static_cast<double>(low)); at < records.size() && records[at].index <= g;
       ++at) {
    const long double x =
        (records[at].index * (1e12L / kRate) - start) * (width - 1) / (end - static_cast<long double>(start));
    const auto column =
        static_cast<std::int32_t>(std::clamp<double>(std::trunc(static_cast<double>(x)), -1, width - 1));
    const std::uint32_t value = records[at].value;
    if (!columns.empty() && columns.back().x == column) {
      columns.back().all_set &= value;
      columns.back().any_set |= value;
      columns.back().last = value;
    } else {
      columns.push_back({column, value, value, value, value});
    }
  }
  if (g < records.back().index) {
    const std::uint32_t value = columns.back().last;
    columns.push_back({width, value, value, value, value});
  }
  return columns;
}

inline std::vector<LogicColumn> Filled(const logicpoints& points) {
  return {points.columns.begin(), points.columns.begin() + points.count};
}

}  // namespace korvane::test
