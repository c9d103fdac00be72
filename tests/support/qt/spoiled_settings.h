#pragma once

#include <functional>
#include <string_view>

namespace korvane::test {

/// Values that no setting expects, or that lie at the ends of what it could hold.
inline constexpr std::string_view kGarbageValues[] = {"", "nan", "-1", "0", "2147483647", "-1e300", "1e-300", "x"};

/// Sets every value of every settings file in the test's home to `garbage`, and returns how many values there were.
int SpoilEverySetting(std::string_view garbage);

/// Runs the program once, which must write at least `least_values` settings, and then again after each garbage has
/// replaced every one of them. `run` starts the program, uses it and quits it. Nothing may appear in the folder that
/// the program was started in.
void RunWithGarbageInEverySetting(const std::function<void()>& run, int least_values);

}  // namespace korvane::test
