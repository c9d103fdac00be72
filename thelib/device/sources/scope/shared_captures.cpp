#include "device/sources/scope/shared_captures.h"

#include <algorithm>

#include "device/sources/scope/rate_choice.h"

namespace korvane {

std::uint32_t VaskCapturePairs(std::uint32_t rate, std::size_t buffer_pairs) {
  const std::uint32_t usual =
      ByRate(rate, {{1'000'000, 65'536}, {100'000, 8192}, {10'000, 4096}, {1000, 1024}}, buffer_pairs);
  return static_cast<std::uint32_t>(std::min<std::size_t>(usual, buffer_pairs));
}

BlockBytes TrimVaskBlock(BlockBytes block, std::size_t buffer_pairs) {
  const BlockBytes pairs = CutToPairs(block, 2, buffer_pairs);
  RepairEdges(pairs, 2, kVaskLeadPairs, 0);
  return pairs;
}

std::uint32_t DecimatingCapturePairs(std::uint32_t rate, std::size_t buffer_pairs) {
  return ByRate(rate, {{4'000'000, 524'288}, {1'000'000, 131'072}, {100'000, 131'072}, {10'000, 524'288}},
                buffer_pairs);
}

BlockBytes DecimateBlock(BlockBytes block, std::uint32_t rate, std::size_t buffer_pairs) {
  constexpr std::size_t kFifoPairs = 1020;
  const std::size_t decimation = std::max(kLowestStreamingRate / rate, 1U);
  return CutToPairs(CutStream(block, decimation, rate == kFifoOnlyRate ? kFifoPairs : 0), 2, buffer_pairs);
}

}  // namespace korvane
