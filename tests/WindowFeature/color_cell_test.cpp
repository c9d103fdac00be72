#include "WindowFeature/color_cell.h"

#include <gtest/gtest.h>

namespace korvane::window {
namespace {

TEST(ColorText, ReadsRedGreenBlueAndWrapsEachAt256) {
  EXPECT_EQ(ParseColorText("255,0,128"), QColor(255, 0, 128));
  EXPECT_EQ(ParseColorText("300,0,0"), QColor(44, 0, 0));
  EXPECT_EQ(ParseColorText(ColorText(QColor(1, 17, 1))), QColor(1, 17, 1));
}

}  // namespace
}  // namespace korvane::window
