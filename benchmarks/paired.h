#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::benchmarks {

using Body = std::function<void(benchmark::State&)>;

/// What a USB 2.0 cable carries of a board's bulk transfers in a second. A host that takes longer than this over the
/// samples falls behind the board.
inline constexpr double kUsb2MegabytesPerSecond = 40;

/// What ours is measured against: work timed in the same run, or a time that is known beforehand, such as how long
/// the cable takes. `what` says which, in a few words, in the table after the run.
struct Yardstick {
  std::string what;
  Body body;
  double fixed_ms = 0;  ///< Used when there is no body.
};

/// Registers `<name>/ours` and, for a timed yardstick, `<name>/yardstick`. After the run their ratio is printed beside
/// `target`, the most that ours may cost in yardsticks. Returns true, to initialise a constant at namespace scope:
///
///     const bool kFft = Pair("fft_65536", 0.8, OurFft, {"FFTW, measured plan", LibraryFft(65536)});
///
/// With `repetitions`, each side is run that many times in every run of the program, whatever it is asked, and the
/// table takes the medians: for a pair whose single runs scatter more than a ratio can bear.
bool Pair(const std::string& name, double target, Body ours, Yardstick yardstick, int repetitions = 0);
/// Registers only `<name>/yardstick`, a second yardstick for the work of `<of>/ours`, registered before, whose ratio
/// to it is printed in the same way.
bool PairAgain(const std::string& name, const std::string& of, double target, Yardstick yardstick);

/// One plain way of doing a yardstick's work, and its name in a word or two.
struct Way {
  std::string name;
  Body body;
};

/// Registers `<name>/ours` and `<name>/yardstick/<way>` for each of `ways`, the plain ways of doing the same work that
/// a programmer might pick between. The table takes the cheapest of them in the same run and says which it was.
bool PairCheapest(const std::string& name, double target, Body ours, const std::string& what, std::vector<Way> ways);

}  // namespace korvane::benchmarks
