#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <new>
#include <vector>

namespace korvane {

/// Memory that begins on a cache line. `malloc` promises only 16 bytes, and puts a large block 16 past a page, where
/// every vector store straddles lines and the kernel copies a file several times slower than to a multiple of 32.
template <typename T>
struct LineAligned {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{64};

  LineAligned() = default;
  template <typename U>
  LineAligned(const LineAligned<U>&) {}

  T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T), kAlignment)); }
  void deallocate(T* values, std::size_t) { ::operator delete(values, kAlignment); }
  template <typename U>
  bool operator==(const LineAligned<U>&) const {
    return true;
  }
};

/// Doubles on a cache line, for arrays that vector loops write.
using LineDoubles = std::vector<double, LineAligned<double>>;

/// The same values, wherever each array lies.
template <typename T, typename Allocator>
requires(!std::same_as<Allocator, LineAligned<T>>) bool operator==(const std::vector<T, LineAligned<T>>& aligned,
                                                                   const std::vector<T, Allocator>& other) {
  return std::ranges::equal(aligned, other);
}

}  // namespace korvane
