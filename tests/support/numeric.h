#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <span>
#include <vector>

#include "platform/assertion.h"

namespace korvane::test {

using Values = std::vector<double>;

/// Same length, and every value within `tolerance`; names the first that is not.
inline testing::AssertionResult AllNear(std::span<const double> actual, const Values& expected, double tolerance) {
  if (actual.size() != expected.size()) {
    return testing::AssertionFailure() << actual.size() << " values instead of " << expected.size();
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (!(std::abs(actual[i] - expected[i]) <= tolerance)) {
      return testing::AssertionFailure() << "value " << i << " is " << actual[i] << " instead of " << expected[i];
    }
  }
  return testing::AssertionSuccess();
}

/// The same roots in any order.
inline testing::AssertionResult SameRoots(std::vector<std::complex<double>> actual,
                                          const std::vector<std::complex<double>>& expected, double tolerance) {
  if (actual.size() != expected.size()) {
    return testing::AssertionFailure() << actual.size() << " roots instead of " << expected.size();
  }
  for (const std::complex<double> root : expected) {
    const auto match = std::ranges::min_element(actual, {}, [&](auto other) { return std::abs(other - root); });
    if (!(std::abs(*match - root) <= tolerance)) {
      return testing::AssertionFailure() << "the root nearest to " << root << " is off by " << std::abs(*match - root);
    }
    actual.erase(match);
  }
  return testing::AssertionSuccess();
}

/// Repeatable white noise with a standard deviation of 1.
inline Values GaussianNoise(std::size_t count, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  Values values(count);
  for (double& value : values) value = normal(random);
  return values;
}

/// How many checks fail while `action` runs.
template <typename Action>
int CountFailedChecks(Action action) {
  int count = 0;
  const AssertionHandler previous = SetAssertionHandler([&](const AssertionInfo&) { ++count; });
  action();
  SetAssertionHandler(previous);
  return count;
}

}  // namespace korvane::test
