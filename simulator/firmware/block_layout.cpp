#include "simulator/firmware/block_layout.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "simulator/firmware/wire.h"

namespace korvane::simulator {
namespace {

constexpr std::size_t kRollChunkPairs = 1024;
constexpr std::size_t kStaleFifoBytes = 2048;
constexpr double kSerialUnitsPerVolt = 100000;

void AppendPairs(Bytes& block, const Codes& codes, std::size_t end) {
  block.reserve(block.size() + end * codes.size());
  for (std::size_t i = 0; i < end; ++i) {
    for (const auto& channel : codes) block.push_back(static_cast<std::uint8_t>(channel[i]));
  }
}

void AppendHalves(Bytes& block, const Codes& codes, std::size_t begin, std::size_t end, bool words) {
  for (const auto& channel : codes) {
    std::size_t at = block.size();
    block.resize(at + (end - begin) * (words ? 2 : 1));
    if (!words) {
      std::ranges::transform(std::span(channel).subspan(begin, end - begin), block.data() + at,
                             [](std::uint16_t code) { return static_cast<std::uint8_t>(code); });
      continue;
    }
    for (std::size_t i = begin; i < end; ++i) {
      block[at++] = static_cast<std::uint8_t>(channel[i]);
      block[at++] = static_cast<std::uint8_t>(channel[i] >> 8);
    }
  }
}

void AppendQuarters(Bytes& block, const Codes& codes) {
  for (const auto& channel : codes) {
    for (const std::size_t first : {0, 1}) {
      for (std::size_t i = first; i < channel.size(); i += 2) block.push_back(static_cast<std::uint8_t>(channel[i]));
    }
  }
}

Bytes SerialHeader(std::size_t pairs, const std::array<Converter, 2>& converters) {
  Message header;
  header.U8(kOscilloscope).U8(2).U8(1).U8(2);
  for (const Converter& converter : converters) header.U32(std::lround(converter.volts_per_code * kSerialUnitsPerVolt));
  for (const Converter& converter : converters) {
    header.U32(std::lround(-converter.volts_at_code_0 * kSerialUnitsPerVolt));
  }
  return header.Zeros(6).U32(static_cast<std::int64_t>(2 * pairs)).bytes();
}

}  // namespace

bool IsRing(Layout layout) {
  return layout != Layout::kSerialPacket && layout != Layout::kFifo && layout != Layout::kInOrder;
}

Bytes LayOut(Layout layout, bool rolling, const Codes& codes, const std::array<Converter, 2>& converters) {
  const std::size_t pairs = codes[0].size();
  Bytes block;
  switch (layout) {
    case Layout::kSerialPacket: block = SerialHeader(pairs, converters); [[fallthrough]];
    case Layout::kInOrder:
    case Layout::kPairRing: AppendPairs(block, codes, pairs); break;
    case Layout::kFifo: {
      AppendPairs(block, codes, pairs);
      const std::size_t stale = std::min(kStaleFifoBytes, block.size());
      std::fill_n(block.begin(), stale, 0);
      std::fill_n(block.rbegin(), stale, 0);
      break;
    }
    case Layout::kHalvesRing: AppendHalves(block, codes, 0, pairs, false); break;
    case Layout::kTailRing: {
      const std::size_t tail = rolling ? pairs - std::min(pairs, kRollChunkPairs) : 0;
      AppendPairs(block, codes, tail);
      AppendHalves(block, codes, tail, pairs, false);
      break;
    }
    case Layout::kQuartersRing: AppendQuarters(block, codes); break;
    case Layout::kWordRing: {
      const std::size_t chunk = rolling ? kRollChunkPairs : pairs;
      for (std::size_t at = 0; at < pairs; at += chunk)
        AppendHalves(block, codes, at, std::min(at + chunk, pairs), true);
      break;
    }
  }
  return block;
}

}  // namespace korvane::simulator
