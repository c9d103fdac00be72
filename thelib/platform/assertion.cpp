#include "platform/assertion.h"

#include <fmt/format.h>

#include <mutex>
#include <utility>

namespace korvane {
namespace {

std::mutex handler_mutex;

AssertionHandler& Handler() {
  static AssertionHandler handler = [](const AssertionInfo& info) {
    fmt::print(stderr, "{}:{}: check failed: {}\n", info.file, info.line, info.expression);
  };
  return handler;
}

}  // namespace

AssertionHandler SetAssertionHandler(AssertionHandler handler) {
  const std::lock_guard lock(handler_mutex);
  return std::exchange(Handler(), std::move(handler));
}

bool ReportAssertion(const AssertionInfo& info) {
  std::unique_lock lock(handler_mutex);
  const AssertionHandler handler = Handler();
  lock.unlock();
  if (handler) handler(info);
  return false;
}

}  // namespace korvane
