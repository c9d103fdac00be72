#include "plot/kinds/step_plot.h"
#include "plot/kinds/window_plot.h"
#include "tests/plot/drawn_texts.h"
#include "tests/plot/plot_fixture.h"

namespace korvane::test {
namespace {

using ::testing::Contains;

TEST(Step, TheMiddleTimeLabelStaysClearOfTheAxisControls) {
  PlotClrMng colors;
  Legible<ProfessionalStepPlot> plot{colors, ProfessionalStepPlot::kDefaultRange, nullptr, kOptions};
  AddVoltTrace(plot, "CH1");
  Show(plot);
  ExpectLegible(plot);
  EXPECT_THAT(plot.TextsIn(ToQRect(plot.time_axis().strip())), Contains("0 ns"));
}

TEST(MathTime, WithoutTitleRowOrPositionBarTheAliasesStayInside) {
  PlotClrMng colors;
  Legible<ProfessionalMathTimePlot> plot{colors, nullptr, kOptions};
  AddVoltTrace(plot, "Math");
  AddVoltTrace(plot, "Ref");
  Show(plot);
  ExpectLegible(plot);
}

TEST(Window, NamesTheEndsOfItsAxisThatNoTickNames) {
  PlotClrMng colors;
  Legible<ProfessionalWindowPlot> plot{colors, TimeAxisType::kNumber, "Length/N"};
  AddVoltTrace(plot, "Math");
  Show(plot);
  const struct {
    AxisRange range;
    QStringList lower;
  } cases[] = {
      {{0, 64}, {"0.00", "64.00"}},
      {{0, 100}, {"0.00", "100.00"}},
      {{23.5, 64}, {"23.50", "64.00"}},
      {{23.456, 64}, {"23.456", "64.00"}},
      {{0, 104}, {"0.00", "100.00"}},  // too close to the tick to be told apart
      {{0, 50}, {"0.00"}},             // "+50.00" says it
  };
  for (const auto& [range, lower] : cases) {
    SCOPED_TRACE(range.high);
    plot.SetTimeAxisRange(range);
    const PixelRect& area = plot.area().rect;
    QStringList named = plot.TextsIn({area.left - 2, area.bottom + 1, plot.width(), plot.height()});
    named.removeIf([](const QString& text) { return text.startsWith('+'); });
    EXPECT_EQ(named, lower + QStringList{"Length/N"});
    ExpectLegible(plot, {{800, 500}, {480, 320}});
  }
}

TEST(Window, ALongNameInItsHeaderKeepsAReadableSizeAndLosesItsMiddle) {
  PlotClrMng colors;
  Legible<ProfessionalWindowPlot> plot{colors, TimeAxisType::kNumber, "Length/N"};
  AddVoltTrace(plot, "Math");
  AddVoltTrace(plot, "blackman_harris_wide_1");
  Show(plot);
  const std::vector<DrawnText> texts = plot.DrawnTexts();
  const auto header = [&texts](const QString& start) {
    return std::ranges::find_if(texts, [&start](const DrawnText& drawn) { return drawn.text.startsWith(start); });
  };
  ASSERT_NE(header("Math"), texts.end());
  ASSERT_NE(header("black"), texts.end());
  const DrawnText& long_name = *header("black");
  EXPECT_TRUE(long_name.text.contains(QChar(0x2026)) && long_name.text.endsWith("_1")) << long_name.text.toStdString();
  EXPECT_GE(long_name.font.pixelSize(), 0.9 * header("Math")->font.pixelSize());
  ExpectLegible(plot);
}

}  // namespace
}  // namespace korvane::test
