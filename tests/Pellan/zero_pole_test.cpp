#include <gmock/gmock.h>

#include "Pellan/views/curve.h"
#include "Pellan/views/zero_pole_plot.h"

namespace korvane::pellan {
namespace {

using enum RootKind;

TEST(ZeroPoleTrack, SortsItsMarksAndRefusesWhatDoesNotFit) {
  const std::vector<ZeroPoleMark> marks{{0.5, -0.2, kPole}, {0.5, -0.7, kZero}, {-1, 0, kZero}, {0.5, 0.3, kPole}};
  WaveZeroPole2DTrack track("roots", CurveTrackInfo(), marks.size(), {-1, 1}, {-1, 1});
  plot_zeropolepoints request{.x_range = {0, 5}, .y_range = {-5, 5}, .pixel_width = 10, .pixel_height = 20};
  EXPECT_FALSE(track.WritePoints(marks, 1));
  EXPECT_FALSE(track.FillZeroPolePoints(request));

  ASSERT_TRUE(track.WritePoints(marks, 0));
  ASSERT_TRUE(track.FillZeroPolePoints(request));
  EXPECT_THAT(request.points, ::testing::ElementsAre(marks[2], marks[1], marks[0], marks[3]));
  EXPECT_DOUBLE_EQ(request.area_per_pixel, 0.01);
  EXPECT_EQ(track.FindNearestPoint({0.4, -0.6}), marks[1]);
}

TEST(ZeroPolePlot, DrawsARoundUnitCircleWithCirclesAndCrossesAtAnyShape) {
  PlotClrMng colors;
  WaveMng store;
  AddZeroPoleTrack(store, "roots", 2, CurveTrackInfo(), {-1.4, 1.4}, {-1.4, 1.4});
  ASSERT_TRUE(WriteZeroPoleTrack(store, "roots", {{{1.4, 1.4, kZero}, {-0.5, -0.5, kPole}}}));
  ProfessionalZeroPole2DPlot plot(colors);
  AttachTrace(plot, store, "roots", PlotUnitType::kNumber);
  plot.ShowSquare(1.4);
  EXPECT_EQ(plot.GetTimeAxisRange(), (AxisRange{-2.5, 2.5}));
  EXPECT_EQ(plot.GetAxisRange("roots"), (AxisRange{-2.5, 2.5}));

  for (const QSize size : {QSize(900, 500), QSize(500, 900)}) {
    plot.resize(size);
    const QImage picture = plot.RenderPicture();
    const QPoint origin(plot.time_axis().ValueToColumn(0), plot.ValueToPixelByName("roots", 0));
    const double unit = plot.time_axis().strip().width() / 5.0;
    // Whether a pixel at or beside the point has much of the colour: lines are anti-aliased.
    const auto shows = [&](const QColor& color, double x, double y, int right = 0) {
      const QPoint center = origin + QPoint(qRound(x * unit) + right, -qRound(y * unit));
      return std::ranges::any_of(std::array{QPoint(), QPoint(1, 0), QPoint(-1, 0)}, [&](QPoint step) {
        const QColor pixel = picture.pixelColor(center + step);
        return pixel.saturationF() > 0.5F && std::abs(pixel.hue() - color.hue()) < 15;
      });
    };
    EXPECT_TRUE(shows(Qt::yellow, 0.6, 0.8));
    EXPECT_TRUE(shows(Qt::yellow, -0.8, -0.6));
    EXPECT_TRUE(shows(Qt::magenta, -0.5, -0.5));
    EXPECT_FALSE(shows(Qt::magenta, 1.4, 1.4));
    EXPECT_TRUE(shows(Qt::magenta, 1.4, 1.4, qRound(1.3 * qRound(0.3125 * plot.fonts().height()))));
  }
}

}  // namespace
}  // namespace korvane::pellan
