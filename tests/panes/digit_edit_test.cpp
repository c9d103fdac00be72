#include "panes/controls/digit_edit.h"

#include <gmock/gmock.h>

#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "panes/controls/digit_text.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(DigitTextTest, PadsGroupsAndCarries) {
  using digit_text::FormatValue;
  EXPECT_EQ(FormatValue(-0.5, 8, 4), "-00 000 000.500 0");
  EXPECT_EQ(FormatValue(123, 8, 0), "00 000 123");
  EXPECT_EQ(FormatValue(0.123456, 1, 6), "0.123 456");
  EXPECT_EQ(FormatValue(1.999, 1, 2), "2.00");
  EXPECT_EQ(FormatValue(-0.001, 1, 2), "0.00");
  EXPECT_EQ(FormatValue(5e9, 2, 0), "5 000 000 000");
  EXPECT_EQ(digit_text::LeadingCount("-00 010.5"), 5);
}

class DigitEditTest : public testing::Test {
 protected:
  DigitEditTest() {
    auto* layout = new QVBoxLayout(&window_);
    layout->addWidget(&elsewhere_);
    layout->addWidget(&edit_);
    edit_.SetRange(0.01, 4, 0.01);
    Show(window_);
    QObject::connect(&edit_, &COwnDrawEdit::Changed, [this] { reported_.push_back(edit_.GetValue()); });
  }

  QPoint CaretPoint(int index) const {
    const QRect cell = edit_.CharacterRect(index);
    return {cell.right(), cell.center().y()};
  }
  void PutCaretOn(int index) { QTest::mouseClick(&edit_, Qt::LeftButton, {}, CaretPoint(index)); }
  void ClickArrow(int index, bool up) {
    const QRect cell = edit_.CharacterRect(index);
    QTest::mouseClick(&edit_, Qt::LeftButton, {}, {cell.center().x(), up ? cell.top() - 4 : cell.bottom() + 5});
  }
  bool ShowsRed() { return edit_.grab().toImage().pixelColor(2, edit_.CharacterRect(0).top() + 1) == Qt::red; }

  QWidget window_;
  QLineEdit elsewhere_;
  COwnDrawEdit edit_;
  std::vector<double> reported_;
};

TEST_F(DigitEditTest, TooLargeAValueIsClampedMarkedAndReportedOnLeaving) {
  edit_.SetValue(1.5);
  PutCaretOn(0);
  QTest::keyClicks(&edit_, "7");
  EXPECT_EQ(edit_.Text(), "4.00");
  EXPECT_TRUE(ShowsRed());
  EXPECT_TRUE(WaitFor([] { return QToolTip::text() == "[0.01 4.00]"; }));
  EXPECT_THAT(reported_, IsEmpty());
  elsewhere_.setFocus();
  EXPECT_THAT(reported_, ElementsAre(4));
  EXPECT_FALSE(ShowsRed());
}

TEST_F(DigitEditTest, TooSmallAValueIsRaisedOnlyOnLeaving) {
  edit_.SetValue(0.05);
  PutCaretOn(3);
  QTest::keyClicks(&edit_, "0");
  EXPECT_EQ(edit_.Text(), "0.00");
  elsewhere_.setFocus();
  EXPECT_THAT(reported_, ElementsAre(0.01));
  EXPECT_TRUE(edit_.IsOutOfRange());
}

TEST_F(DigitEditTest, TypingInsertsInTheIntegerPartAndOverwritesDecimals) {
  edit_.SetRange(-99999, 99999, 0.0001);
  edit_.SetValue(123);
  PutCaretOn(5);
  QTest::keyClicks(&edit_, "4.5678");
  EXPECT_EQ(edit_.Text(), "01 234.567 8");
  QTest::keyClicks(&edit_, ".");
  QTest::keyClick(&edit_, Qt::Key_Up);
  QTest::keyClicks(&edit_, "-");
  QTest::keyClick(&edit_, Qt::Key_Backspace);
  QTest::keyClicks(&edit_, "9");
  EXPECT_EQ(edit_.Text(), "-01 239.567 8");

  Drag(edit_, CaretPoint(4), CaretPoint(9));  // "39.56"
  QTest::keyClicks(&edit_, "01");
  EXPECT_EQ(edit_.Text(), "-01 201.780 0");
  EXPECT_DOUBLE_EQ(reported_.back(), -1201.78);
}

TEST_F(DigitEditTest, ArrowsStepOneDigitCarryAndReportTheLimit) {
  edit_.SetValue(0.5);
  ClickArrow(0, false);  // a leading zero cannot go down
  EXPECT_THAT(reported_, IsEmpty());
  for (int i = 0; i < 5; ++i) ClickArrow(2, true);
  EXPECT_EQ(edit_.Text(), "1.00");
  ClickArrow(3, false);
  for (int i = 0; i < 4; ++i) ClickArrow(0, true);
  EXPECT_THAT(reported_, ElementsAre(0.6, 0.7, 0.8, 0.9, 1, 0.99, 1.99, 2.99, 3.99, 4));
  EXPECT_FALSE(edit_.hasFocus());
}

}  // namespace
}  // namespace korvane::test
