#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace korvane::benchmarks {

using Body = std::function<void(benchmark::State&)>;

/// Registers `<name>/ours` and `<name>/yardstick`. After the run their ratio is printed beside `target`, the most that
/// ours may cost in yardsticks. Returns true, to initialise a constant at namespace scope:
///
///     const bool kFft = Pair("fft_65536", 2.0, OurFft, LibraryFft);
bool Pair(const std::string& name, double target, Body ours, Body yardstick);

}  // namespace korvane::benchmarks
