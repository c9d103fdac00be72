#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/large_memory.h"

namespace korvane::test {
namespace {

std::uintptr_t Address(const std::shared_ptr<std::byte[]>& memory) {
  return reinterpret_cast<std::uintptr_t>(memory.get());
}

TEST(LargeMemory, PiecesAreAlignedApartAndReleasedOnesComeBack) {
  ReleaseKeptLargeMemory();
  std::vector<std::shared_ptr<std::byte[]>> pieces;
  for (int piece = 0; piece < 3; ++piece) {
    pieces.push_back(AllocateLarge(piece == 0 ? 1 : kLargeMemoryBytes));
    EXPECT_EQ(Address(pieces.back()) % kLargeMemoryBytes, 0U);
    std::memset(pieces.back().get(), piece + 1, kLargeMemoryBytes);
  }
  for (int piece = 0; piece < 3; ++piece) {
    EXPECT_EQ(pieces[piece][0], std::byte(piece + 1));
    EXPECT_EQ(pieces[piece][kLargeMemoryBytes - 1], std::byte(piece + 1));
  }
  const std::uintptr_t released = Address(pieces.back());
  pieces.pop_back();
  pieces.push_back(AllocateLarge(kLargeMemoryBytes));
  EXPECT_EQ(Address(pieces.back()), released);
  std::memset(pieces.back().get(), 9, kLargeMemoryBytes);

  // More than a piece is rounded up and is its own.
  const auto large = AllocateLarge(kLargeMemoryBytes + 1);
  EXPECT_EQ(Address(large) % kLargeMemoryBytes, 0U);
  std::memset(large.get(), 7, 2 * kLargeMemoryBytes);
  EXPECT_EQ(pieces[0][0], std::byte(1));
  EXPECT_EQ(pieces[1][kLargeMemoryBytes - 1], std::byte(2));
  pieces.clear();
  ReleaseKeptLargeMemory();
}

}  // namespace
}  // namespace korvane::test
