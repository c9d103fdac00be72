#pragma once

#include <chrono>
#include <functional>

namespace korvane::test {

/// Polls until `condition` holds. False when it still does not after a time that only a fault exceeds. In the Qt tests
/// events are processed meanwhile.
[[nodiscard]] bool WaitFor(const std::function<bool()>& condition,
                           std::chrono::seconds limit = std::chrono::seconds(30));

/// What `WaitFor` does between two looks, besides sleeping.
void SetWaitStep(std::function<void()> step);

}  // namespace korvane::test
