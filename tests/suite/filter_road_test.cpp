// What takes two programs.

#include <numeric>

#include "tests/Halvard/panes/analysis_fixture.h"
#include "tests/Pellan/designer.h"

namespace korvane::test {
namespace {

using FilterRoad = AnalysisFixture;

TEST_F(FilterRoad, ALowPassFromPellanDampsAToneInHalvardAsDesigned) {
  constexpr int kStopBandLossDb = 40;
  {
    pellan::CFilterDesignApp designer;
    const std::unique_ptr<MainWindow> frame = designer.Start();
    dialogs_.Then([&](QDialog& wizard) {
      // A Butterworth meets its stop edge exactly, and that is where CH2's tone lies.
      Enter(wizard, {{"sample_rate", QString::number(kRateHz)},
                     {"edge1", "1200"},
                     {"edge3", "2000"},
                     {"ap", "1"},
                     {"as", QString::number(kStopBandLossDb)}});
      Click(wizard, "Next >");
      Click(wizard, "Finish");
    });
    Trigger(*frame, "IIR Filter");
    dialogs_.Then([](QDialog& dialog) { Click(dialog, "Save"); });
    Trigger(*frame, "save");
  }

  Show(program_.Frame());
  const halvard::CSbqBasicView& view = Open(command::kWaveView);
  StartDemo();
  ASSERT_TRUE(ShowsRms(view, "CH2", kCh2Rms));
  RefreshFilters();
  const GridUser grid = program_.AnalysisGrid();
  const QStringList offered = grid.Options("CH1");
  ASSERT_EQ(offered.size(), 2);
  grid.Choose("CH1", offered.first());
  grid.Choose("CH2", offered.first());
  grid.ClickBox("filter ctrl");

  EXPECT_TRUE(ShowsRms(view, "CH1", kCh1Rms)) << "1 kHz passes";
  ASSERT_TRUE(ShowsRms(view, "CH2", 0));
  const std::vector<double> trace = Trace(view, "CH2");
  const auto settled = std::span(trace).last(trace.size() / 2);
  const double power =
      std::inner_product(settled.begin(), settled.end(), settled.begin(), 0.0) / static_cast<double>(settled.size());
  EXPECT_NEAR(10 * std::log10(kCh2Rms * kCh2Rms / power), kStopBandLossDb, 0.1);
}

}  // namespace
}  // namespace korvane::test
