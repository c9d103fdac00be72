#pragma once

#include <functional>

namespace korvane {

struct AssertionInfo {
  const char* expression;
  const char* file;
  int line;
};
using AssertionHandler = std::function<void(const AssertionInfo&)>;

/// Replaces the handler of failed checks and returns the previous one. The first one prints a line on standard error.
/// A handler may be called on any thread.
AssertionHandler SetAssertionHandler(AssertionHandler handler);

/// Calls the handler and returns false.
bool ReportAssertion(const AssertionInfo& info);

}  // namespace korvane

/// Reports a broken precondition, in every build, and goes on. Its value is the condition's:
///
///     if (!KORVANE_CHECK(length > 0)) return false;
#define KORVANE_CHECK(condition) \
  (static_cast<bool>(condition) || ::korvane::ReportAssertion({#condition, __FILE__, __LINE__}))
