#include <fmt/format.h>

#include <QApplication>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "benchmarks/paired.h"
#include "tests/support/private_home.h"

namespace korvane::benchmarks {
namespace {

struct PairedCase {
  std::string name;
  double target;
  std::string yardstick;
  double fixed_ms;
  std::string ours;               ///< The case whose `/ours` it is measured against.
  std::vector<std::string> ways;  ///< Of a yardstick that may be done more ways than one, the cheapest counts.
};

std::vector<PairedCase>& PairedCases() {
  static std::vector<PairedCase> cases;
  return cases;
}

/// The usual console report, followed by a table of the paired cases. Ratios are of the processor time of the whole
/// process, which other work on the machine disturbs least. Of repeated cases the table takes the medians, which are
/// all that the run reports with --benchmark_report_aggregates_only; otherwise the best of each case's runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const double ms = run.cpu_accumulated_time * 1e3 / static_cast<double>(run.iterations);
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") median_ms_[name] = ms;
        continue;
      }
      const auto [best, added] = best_ms_.emplace(name, ms);
      best->second = std::min(best->second, ms);
    }
  }

  void Finalize() override {
    for (const auto& [name, ms] : median_ms_) best_ms_[name] = ms;
    fmt::print(
        "\n| case | ours, ms | yardstick | yardstick, ms | ratio | target | |\n"
        "|---|---:|---|---:|---:|---:|---|\n");
    for (const auto& [name, target, what, fixed_ms, ours_of, ways] : PairedCases()) {
      const auto ours = best_ms_.find(ours_of + "/ours");
      if (ours == best_ms_.end()) continue;
      double yardstick_ms = fixed_ms;
      std::string cheapest;
      if (fixed_ms <= 0) {
        yardstick_ms = std::numeric_limits<double>::infinity();
        for (const std::string& way : ways.empty() ? std::vector<std::string>{""} : ways) {
          const auto yardstick = best_ms_.find(name + "/yardstick" + (way.empty() ? "" : "/" + way));
          if (yardstick == best_ms_.end() || yardstick->second >= yardstick_ms) continue;
          yardstick_ms = yardstick->second;
          cheapest = way;
        }
        if (!std::isfinite(yardstick_ms)) continue;
      }
      const double ratio = ours->second / yardstick_ms;
      fmt::print("| `{}` | {:.3f} | {}{} | {:.3f} | {:.2f} | {} | {} |\n", name, ours->second, what,
                 cheapest.empty() ? "" : " (cheapest: " + cheapest + ")", yardstick_ms, ratio, target,
                 ratio <= target ? "met" : "**missed**");
    }
  }

 private:
  std::map<std::string, double> best_ms_;
  std::map<std::string, double> median_ms_;
};

}  // namespace

bool Pair(const std::string& name, double target, Body ours, Yardstick yardstick, int repetitions) {
  const auto add = [&](const char* side, Body body) {
    benchmark::internal::Benchmark* const added = benchmark::RegisterBenchmark((name + side).c_str(), std::move(body))
                                                      ->MeasureProcessCPUTime()
                                                      ->Unit(benchmark::kMillisecond);
    if (repetitions > 0) added->Repetitions(repetitions);
  };
  const double fixed_ms = yardstick.body ? 0 : yardstick.fixed_ms;
  add("/ours", std::move(ours));
  if (yardstick.body) add("/yardstick", std::move(yardstick.body));
  PairedCases().push_back({name, target, std::move(yardstick.what), fixed_ms, name});
  return true;
}

bool PairAgain(const std::string& name, const std::string& of, double target, Yardstick yardstick) {
  benchmark::RegisterBenchmark((name + "/yardstick").c_str(), std::move(yardstick.body))
      ->MeasureProcessCPUTime()
      ->Unit(benchmark::kMillisecond);
  PairedCases().push_back({name, target, std::move(yardstick.what), 0, of});
  return true;
}

bool PairCheapest(const std::string& name, double target, Body ours, const std::string& what, std::vector<Way> ways) {
  benchmark::RegisterBenchmark((name + "/ours").c_str(), std::move(ours))
      ->MeasureProcessCPUTime()
      ->Unit(benchmark::kMillisecond);
  std::vector<std::string> names;
  for (Way& way : ways) {
    benchmark::RegisterBenchmark((name + "/yardstick/" + way.name).c_str(), std::move(way.body))
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
    names.push_back(std::move(way.name));
  }
  PairedCases().push_back({name, target, what, 0, name, std::move(names)});
  return true;
}

}  // namespace korvane::benchmarks

int main(int argc, char** argv) {
  const korvane::test::PrivateHome home;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const QApplication application(argc, argv);
  korvane::benchmarks::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
