#pragma once

#include <cstddef>
#include <memory>

namespace korvane {

/// The size in which `AllocateLarge` hands out memory: one huge page.
constexpr std::size_t kLargeMemoryBytes = std::size_t{2} << 20;

/// Memory of `kLargeMemoryBytes` that the process gave back and keeps for the next request, at most.
constexpr std::size_t kKeptLargeMemoryBytes = std::size_t{256} << 20;

/// Uninitialised memory for data that grows by many megabytes, such as the records of a long logic capture: rounded up
/// to `kLargeMemoryBytes`, and backed by huge pages where the system offers them, which spares most of the cost of
/// touching fresh memory. Throws `std::bad_alloc` when there is none. Any thread.
///
/// Pieces of exactly `kLargeMemoryBytes` that are released are kept, up to `kKeptLargeMemoryBytes`, and handed out
/// again: fresh memory costs the system's zeroing of every page at the first touch, about as much as writing it twice,
/// and a program that captures again after closing a capture needs the same again. The system may take kept memory
/// back when it runs short; a piece that it took comes back zeroed.
std::shared_ptr<std::byte[]> AllocateLarge(std::size_t bytes);

/// Gives the kept pieces back to the system, so that the next requests get fresh memory. Any thread.
void ReleaseKeptLargeMemory();

}  // namespace korvane
