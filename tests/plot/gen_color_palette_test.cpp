#include "plot/gen_color_palette.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(GenColorPalette, DimsTheBaseColoursAndStartsOver) {
  const QRgb bases[] = {0xd70f0f, 0x0fd70f, 0xd7d70f, 0xd70fd7, 0x0fd7d7};
  GenColorPalette palette(60, bases);
  std::vector<QColor> taken(61);
  for (QColor& color : taken) color = palette.TakeNext();
  EXPECT_EQ(taken[4], QColor(15, 215, 215));
  EXPECT_EQ(taken[5], QColor(17, 1, 1));
  EXPECT_EQ(taken[59], QColor(14, 211, 211));
  EXPECT_EQ(taken[60], QColor(215, 15, 15));
  EXPECT_EQ(GenColorPalette(2, bases).colors().size(), 2U);
}

}  // namespace
}  // namespace korvane
