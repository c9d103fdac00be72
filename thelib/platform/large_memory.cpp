#include "platform/large_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KORVANE_POISON(start, bytes) ASAN_POISON_MEMORY_REGION(start, bytes)
#define KORVANE_UNPOISON(start, bytes) ASAN_UNPOISON_MEMORY_REGION(start, bytes)
#else
#define KORVANE_POISON(start, bytes) ((void)(start), (void)(bytes))
#define KORVANE_UNPOISON(start, bytes) ((void)(start), (void)(bytes))
#endif

namespace korvane {
namespace {

/// The released pieces. Never destroyed, so that memory released during the program's exit still finds it.
struct KeptPieces {
  std::mutex lock;
  std::vector<std::byte*> pieces;  ///< Of `kLargeMemoryBytes` each; poisoned for the address sanitizer.
};

KeptPieces& Kept() {
  static auto* const kept = new KeptPieces;
  return *kept;
}

/// Straight from the system, aligned to a huge page, so that it is fresh and goes back when it is released.
std::byte* Fresh(std::size_t size) {
  if (size == 0) throw std::bad_alloc();
  void* const mapped =
      mmap(nullptr, size + kLargeMemoryBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* const start = static_cast<std::byte*>(mapped);
  const std::size_t lead =
      (kLargeMemoryBytes - reinterpret_cast<std::uintptr_t>(start) % kLargeMemoryBytes) % kLargeMemoryBytes;
  if (lead != 0) munmap(start, lead);
  munmap(start + lead + size, kLargeMemoryBytes - lead);
  // Only a hint: without huge pages the memory is as good, if slower to touch first.
  madvise(start + lead, size, MADV_HUGEPAGE);
  return start + lead;
}

void Release(std::byte* start) {
  KeptPieces& kept = Kept();
  {
    const std::lock_guard lock(kept.lock);
    if (kept.pieces.size() < kKeptLargeMemoryBytes / kLargeMemoryBytes && kept.pieces.capacity() > kept.pieces.size()) {
      // Its contents are of no use: the system may take the pages without writing them anywhere.
      madvise(start, kLargeMemoryBytes, MADV_FREE);
      KORVANE_POISON(start, kLargeMemoryBytes);
      kept.pieces.push_back(start);
      return;
    }
  }
  munmap(start, kLargeMemoryBytes);
}

}  // namespace

std::shared_ptr<std::byte[]> AllocateLarge(std::size_t bytes) {
  const std::size_t size = (bytes + kLargeMemoryBytes - 1) / kLargeMemoryBytes * kLargeMemoryBytes;
  if (size != kLargeMemoryBytes) return {Fresh(size), [size](std::byte* start) { munmap(start, size); }};
  std::byte* piece = nullptr;
  {
    KeptPieces& kept = Kept();
    const std::lock_guard lock(kept.lock);
    // Room for every piece that may come back, so that releasing one never allocates.
    kept.pieces.reserve(kKeptLargeMemoryBytes / kLargeMemoryBytes);
    if (!kept.pieces.empty()) {
      piece = kept.pieces.back();
      kept.pieces.pop_back();
    }
  }
  if (piece != nullptr) {
    KORVANE_UNPOISON(piece, kLargeMemoryBytes);
  } else {
    piece = Fresh(size);
  }
  return {piece, Release};
}

void ReleaseKeptLargeMemory() {
  KeptPieces& kept = Kept();
  const std::lock_guard lock(kept.lock);
  for (std::byte* piece : kept.pieces) {
    KORVANE_UNPOISON(piece, kLargeMemoryBytes);
    munmap(piece, kLargeMemoryBytes);
  }
  kept.pieces.clear();
}

}  // namespace korvane
