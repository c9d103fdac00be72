#pragma once

#include <cstddef>
#include <memory>

namespace korvane {

/// The size in which `AllocateLarge` hands out memory: one huge page.
constexpr std::size_t kLargeMemoryBytes = std::size_t{2} << 20;

/// Uninitialised memory for data that grows by many megabytes, such as the records of a long logic capture: rounded up
/// to `kLargeMemoryBytes`, and backed by huge pages where the system offers them, which spares most of the cost of
/// touching fresh memory. Throws `std::bad_alloc` when there is none.
std::shared_ptr<std::byte[]> AllocateLarge(std::size_t bytes);

}  // namespace korvane
