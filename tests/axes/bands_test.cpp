#include <gtest/gtest.h>

#include "axes/area_selection.h"
#include "axes/position_bar.h"

namespace korvane {
namespace {

TEST(AreaSelection, StaysInTheAreaAndInItsPlaceThere) {
  const PixelRect area{100, 0, 500, 300};
  AreaSelection band{300, 300};
  band.DragTo(40, area);
  EXPECT_EQ(band.left(), 100);
  EXPECT_EQ(band.right(), 300);
  band.DragTo(350, area);
  EXPECT_FALSE(band.IsEmpty());
  EXPECT_EQ(band.left(), 300);

  band.Rescale(area, {50, 0, 850, 300});
  EXPECT_EQ(band.anchor, 450);
  EXPECT_EQ(band.edge, 550);
  band.Rescale({50, 0, 850, 300}, {0, 0, 3, 300});
  EXPECT_EQ(band.anchor, 2) << "1.5 rounds up";
}

TEST(AreaSelection, IsCutToTheDataWhereThereIsData) {
  EXPECT_EQ(CutToData({-5, 20}, std::nullopt), (AxisRange{-5, 20}));
  EXPECT_EQ(CutToData({-5, 20}, AxisRange{0, 10}), (AxisRange{0, 10}));
  EXPECT_EQ(CutToData({12, 20}, AxisRange{0, 10}), (AxisRange{10, 10}));
}

TEST(PositionBar, ShowsTheWindowWithinDataAndWindowTogether) {
  const PixelRect bar{100, 10, 500, 20};
  const WavePosBar inside = PlacePosBar({0, 1000}, {250, 500}, bar);
  EXPECT_EQ(inside.whole, (AxisRange{0, 1000}));
  EXPECT_EQ(inside.window, (PixelRect{200, 10, 300, 20}));
  EXPECT_DOUBLE_EQ(PosBarDragDistance(inside, bar, 40), 100);

  const WavePosBar beyond = PlacePosBar({0, 1000}, {500, 3000}, bar);
  EXPECT_EQ(beyond.whole, (AxisRange{0, 3000}));
  EXPECT_EQ(beyond.window.right, 500);

  const WavePosBar mark = PlacePosBar({0, 1e9}, {1e9, 1e9 + 1}, bar);
  EXPECT_EQ(mark.window.left, 499) << "a window at the end stays in the bar";
}

TEST(PositionBar, ANarrowWindowCanStillBeCaught) {
  const WavePosBar wide{{0, 1}, {200, 10, 300, 20}};
  EXPECT_TRUE(IsOnPosBarWindow(wide, 200, 10));
  EXPECT_FALSE(IsOnPosBarWindow(wide, 300, 10));
  EXPECT_FALSE(IsOnPosBarWindow(wide, 250, 20));

  const WavePosBar mark{{0, 1}, {200, 10, 201, 20}};
  EXPECT_TRUE(IsOnPosBarWindow(mark, 198, 15));
  EXPECT_TRUE(IsOnPosBarWindow(mark, 202, 15));
  EXPECT_FALSE(IsOnPosBarWindow(mark, 197, 15));
  EXPECT_FALSE(IsOnPosBarWindow(mark, 203, 15));
}

}  // namespace
}  // namespace korvane
