#include <gmock/gmock.h>

#include <QSignalSpy>
#include <QTest>

#include "Lumet/controls/knob.h"
#include "tests/support/qt/widgets.h"

namespace korvane::lumet {
namespace {

using namespace test;

class Knob : public testing::Test {
 protected:
  void SetUp() override {
    knob_.setRange(0, 15);
    knob_.m_nMinorTickStep = 1;
    knob_.resize(200, 200);
    Show(knob_);
  }

  QPoint Centre() const { return knob_.KnobRect().center(); }

  CKnobControl knob_;
};

TEST_F(Knob, MapsPointsAroundTheDiscToPositionsClockwiseFromTheLowerLeft) {
  knob_.repaint();
  const QPoint c = Centre();
  struct Case {
    QPoint point;
    int position;
  };
  const Case cases[] = {
      {c + QPoint(0, -50), 7},   // straight above: the middle of the range
      {c + QPoint(-50, 50), 0},  // lower left, beyond the minimum
      {c + QPoint(50, 50), 15},  // lower right, beyond the maximum
      {c + QPoint(-50, 0), 2},   // left: 45 of 270 degrees
      {c + QPoint(50, 0), 12},   // right: 225 of 270 degrees
  };
  for (const Case& test : cases) EXPECT_EQ(knob_.PositionAt(test.point), test.position) << test.point.x();

  const QRect disc = knob_.KnobRect();
  const QPoint centre(disc.x() + disc.width() / 2, disc.y() + disc.height() / 2);
  ASSERT_EQ(disc.width() % 2, 0) << "a centre on a pixel";
  knob_.setValue(9);
  QTest::mouseClick(&knob_, Qt::LeftButton, {}, centre);
  EXPECT_EQ(knob_.value(), 9) << "a click on the very centre turns nothing";
}

TEST_F(Knob, EveryChangeByTheUserIsToldAndNoneFromCode) {
  QSignalSpy turned(&knob_, &CKnobControl::Turned);
  knob_.setValue(5);
  EXPECT_EQ(turned.count(), 0);

  struct Case {
    Qt::Key key;
    int position;
  };
  const Case keys[] = {{Qt::Key_Up, 6},    {Qt::Key_Right, 7}, {Qt::Key_Down, 6},   {Qt::Key_Left, 5},
                       {Qt::Key_Home, 15}, {Qt::Key_End, 0},   {Qt::Key_PageUp, 1}, {Qt::Key_PageDown, 0}};
  for (const Case& test : keys) {
    QTest::keyClick(&knob_, test.key);
    EXPECT_EQ(knob_.value(), test.position) << test.key;
  }
  EXPECT_EQ(turned.count(), std::size(keys));
  QTest::keyClick(&knob_, Qt::Key_End);
  EXPECT_EQ(turned.count(), std::size(keys)) << "a key that changes nothing tells nobody";

  Wheel(knob_, Centre(), 2);
  EXPECT_EQ(knob_.value(), 2);
  Drag(knob_, Centre() + QPoint(2, 2), Centre() + QPoint(0, -60));
  EXPECT_EQ(knob_.value(), 7) << "a drag that began on the disc follows the pointer";
  const auto told = turned.count();
  Drag(knob_, QPoint(2, 2), Centre() + QPoint(60, 60));
  EXPECT_EQ(knob_.value(), 7) << "one that began beside it does nothing";
  EXPECT_EQ(turned.count(), told);
}

TEST_F(Knob, TakesTheColoursOfANewSkinButKeepsItsOwnersDot) {
  knob_.m_clrDot = QColor::fromRgba(CKnobControl::kViewDotColor);
  QPalette skin = knob_.palette();
  skin.setColor(QPalette::Button, QColor(0x20, 0x30, 0x40));
  skin.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
  knob_.setPalette(skin);
  EXPECT_EQ(knob_.m_clrBack, QColor(0x20, 0x30, 0x40));
  EXPECT_EQ(knob_.m_clrKnob, QColor(0x20, 0x30, 0x40));
  EXPECT_EQ(knob_.m_clrText, QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(knob_.m_clrTicks, QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(knob_.m_clrDot, QColor::fromRgba(CKnobControl::kViewDotColor));
}

TEST(ScaleKnobs, SelectOnlyExactEntriesAndLabelTheirTicks) {
  CKnobAxisControl volts;
  volts.setRange(0, 15);
  volts.m_nScale = 10;
  volts.SelectValue(0.5);
  EXPECT_EQ(volts.value(), 2) << "0.05 times the probe";
  volts.SelectValue(0.3);
  EXPECT_EQ(volts.value(), 2);
  EXPECT_DOUBLE_EQ(volts.Value(), 0.5);

  CKnobTimeControl time;
  time.setRange(0, 27);
  time.SelectValue(2e6);
  EXPECT_EQ(time.value(), 16);
  time.SelectValue(3e6);
  EXPECT_EQ(time.value(), 16);
}

}  // namespace
}  // namespace korvane::lumet
