#include "platform/large_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace korvane {

std::shared_ptr<std::byte[]> AllocateLarge(std::size_t bytes) {
  const std::size_t size = (bytes + kLargeMemoryBytes - 1) / kLargeMemoryBytes * kLargeMemoryBytes;
  void* memory = nullptr;
  if (size == 0 || posix_memalign(&memory, kLargeMemoryBytes, size) != 0) throw std::bad_alloc();
  // Only a hint: without huge pages the memory is as good, if slower to touch first.
  madvise(memory, size, MADV_HUGEPAGE);
  return {static_cast<std::byte*>(memory), [](std::byte* start) { std::free(start); }};
}

}  // namespace korvane
