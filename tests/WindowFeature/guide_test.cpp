// Measures the figures that the guide prints, so that they cannot drift away from the windows.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "WindowFeature/window_info.h"
#include "tests/support/locations.h"
#include "tests/support/temp_folder.h"

namespace korvane::window {
namespace {

constexpr int kLength = 256;
/// Spectrum values from one bin of a transform of kLength points to the next.
constexpr std::size_t kPerBin = 2 * kSpectrumPoints / kLength;

std::string TableRow(WindowType type, double parameter) {
  windowinfo curve{.type = type, .length = kLength, .parameter = parameter};
  EXPECT_TRUE(curve.Compute());
  const std::vector<double>& db = curve.spectrum;
  const double sum = std::reduce(curve.samples.begin(), curve.samples.end());
  const double power = std::inner_product(curve.samples.begin(), curve.samples.end(), curve.samples.begin(), 0.0);

  const double half_power_db = -10 * std::log10(2);
  std::size_t i = 1;
  while (db[i] > half_power_db) ++i;
  const double half_width = static_cast<double>(i) - (half_power_db - db[i]) / (db[i - 1] - db[i]);
  while (db[i + 1] < db[i]) ++i;
  const double side_lobe_db = std::ranges::max(std::span(db).subspan(i));

  const std::string name =
      fmt::format(fmt::runtime(WindowHasParameter(type) ? "`{}` {}" : "`{}`"), WindowName(type), parameter);
  return fmt::format("| {} | {:.0f} | {:.2f} | {:.2f} | {:.2f} | {:.2f} |", name, side_lobe_db,
                     2 * half_width / kPerBin, kLength * power / (sum * sum), db[0] - db[kPerBin / 2], sum / kLength);
}

TEST(WindowGuide, ItsTableHoldsTheMeasuredFigures) {
  using enum WindowType;
  const std::multimap<WindowType, double> parameters = {{kTukey, 0.5}, {kKaiser, 2.5},        {kKaiser, 9},
                                                        {kGauss, 2.5}, {kDolphChebyshev, 30}, {kDolphChebyshev, 100}};
  std::string table;
  for (int index = 0; index < kWindowTypeCount; ++index) {
    const auto type = static_cast<WindowType>(index);
    if (!WindowHasParameter(type)) table += TableRow(type, 0) + '\n';
    for (auto [entry, end] = parameters.equal_range(type); entry != end; ++entry) {
      table += TableRow(type, entry->second) + '\n';
    }
  }
  const std::string guide = test::Contents(test::SourcePath("docs/guides/window-functions.md"));
  EXPECT_NE(guide.find(table), std::string::npos) << "The table should read:\n" << table;
}

}  // namespace
}  // namespace korvane::window
