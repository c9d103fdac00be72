#include "Brasko/bar/bar_slide.h"

#include <gmock/gmock.h>

#include <vector>

namespace korvane::brasko {
namespace {

/// A bar 60 pixels high, moved as the slide says, one timer tick at a time.
struct Bar {
  int top = 10;
  static constexpr int kHeight = 60;
  BarSlide slide;

  /// The tops after each step that moved it, until the slide stops.
  std::vector<int> Run() {
    std::vector<int> tops;
    for (int tick = 0; tick < 100 && slide.motion() != BarSlide::Motion::kNone; ++tick) {
      if (const int down = slide.Step(top, top + kHeight); down != 0) tops.push_back(top += down);
    }
    return tops;
  }
  void DropAt(int new_top) {
    slide.Press();
    top = new_top;
    slide.Release(top);
  }
};

TEST(BarSlide, DroppedAtTheTopItParksAsAStripComesDownOnHoverAndGoesAgain) {
  Bar bar;
  bar.DropAt(0);
  EXPECT_THAT(bar.Run(), testing::ElementsAre(-8, -16, -24, -32, -40, -48)) << "until less than 14 pixels show";
  EXPECT_TRUE(bar.slide.IsParked());

  bar.slide.Check(false);
  EXPECT_THAT(bar.Run(), testing::IsEmpty());
  bar.slide.Check(true);
  EXPECT_THAT(bar.Run(), testing::ElementsAre(-40, -32, -24, -16, -8, 0)) << "down until its top is -7 or higher";
  bar.slide.Check(true);
  EXPECT_THAT(bar.Run(), testing::IsEmpty());
  bar.slide.Check(false);
  EXPECT_THAT(bar.Run(), testing::ElementsAre(-8, -16, -24, -32, -40, -48));
}

TEST(BarSlide, OnlyADropAtMostTwoPixelsBelowTheEdgeParksIt) {
  for (const auto& [top, parks] : {std::pair{3, false}, {2, true}, {-5, true}, {300, false}}) {
    Bar bar;
    bar.DropAt(top);
    bar.Run();
    EXPECT_EQ(bar.slide.IsParked(), parks) << top;
    bar.slide.Check(false);
    if (!parks) {
      EXPECT_THAT(bar.Run(), testing::IsEmpty()) << top;
    }
  }
}

TEST(BarSlide, APressStopsTheSlideAndADropLowerDownEndsTheParking) {
  Bar bar;
  bar.DropAt(0);
  bar.Run();
  bar.slide.Check(true);
  (void)bar.slide.Step(bar.top, bar.top + Bar::kHeight);
  bar.slide.Press();
  EXPECT_EQ(bar.slide.motion(), BarSlide::Motion::kNone);
  bar.slide.Check(false);
  EXPECT_EQ(bar.slide.motion(), BarSlide::Motion::kNone) << "held by the mouse";

  bar.top = 40;
  bar.slide.Release(bar.top);
  EXPECT_FALSE(bar.slide.IsParked());
  bar.slide.Check(false);
  EXPECT_THAT(bar.Run(), testing::IsEmpty());
}

}  // namespace
}  // namespace korvane::brasko
