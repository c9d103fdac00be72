#include "tests/support/wait.h"

#include <thread>

namespace korvane::test {
namespace {

std::function<void()> wait_step;

}  // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (wait_step) wait_step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void SetWaitStep(std::function<void()> step) { wait_step = std::move(step); }

}  // namespace korvane::test
