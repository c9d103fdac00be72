#include <fmt/format.h>

#include <QApplication>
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
  std::string ours;  ///< The case whose `/ours` it is measured against.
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
    for (const auto& [name, target, what, fixed_ms, ours_of] : PairedCases()) {
      const auto ours = best_ms_.find(ours_of + "/ours");
      const auto yardstick = best_ms_.find(name + "/yardstick");
      if (ours == best_ms_.end() || (fixed_ms <= 0 && yardstick == best_ms_.end())) continue;
      const double yardstick_ms = fixed_ms > 0 ? fixed_ms : yardstick->second;
      const double ratio = ours->second / yardstick_ms;
      fmt::print("| `{}` | {:.3f} | {} | {:.3f} | {:.2f} | {} | {} |\n", name, ours->second, what, yardstick_ms, ratio,
                 target, ratio <= target ? "met" : "**missed**");
    }
  }

 private:
  std::map<std::string, double> best_ms_;
  std::map<std::string, double> median_ms_;
};

}  // namespace

bool Pair(const std::string& name, double target, Body ours, Yardstick yardstick) {
  const auto add = [&](const char* side, Body body) {
    benchmark::RegisterBenchmark((name + side).c_str(), std::move(body))
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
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
