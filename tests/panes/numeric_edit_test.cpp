#include "panes/controls/numeric_edit.h"

#include <gmock/gmock.h>

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/wait.h"

namespace korvane {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

class NumericEditTest : public testing::Test {
 protected:
  NumericEditTest() {
    auto* column = new QVBoxLayout(&dialog_);
    for (QWidget* widget : std::initializer_list<QWidget*>{edit_, new QLineEdit, button_}) column->addWidget(widget);
    QObject::connect(edit_, &NumericEdit::Changed, [this] { changes_.push_back(edit_->Value()); });
    QObject::connect(button_, &QPushButton::clicked, [this] { ++clicks_; });
    Show(dialog_);
  }

  DialogScript dialogs_;
  QDialog dialog_;
  NumericEdit* edit_ = new NumericEdit({40, 5000}, 100);
  QPushButton* button_ = new QPushButton("OK");
  std::vector<double> changes_;
  int clicks_ = 0;
};

TEST_F(NumericEditTest, ReportsGoodKeystrokesAndComplainsOnlyWhenEditingEnds) {
  Type(*edit_, "4096", Qt::Key_Return);
  EXPECT_THAT(changes_, ElementsAre(40, 409, 4096));
  EXPECT_EQ(clicks_, 1);
  EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());

  for (const QString bad : {"50000", "39", "123.5", "", "12x", "nan"}) {
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
      Type(*edit_, bad, key);
      ASSERT_TRUE(WaitFor([&] { return dialogs_.HasMessages(); })) << bad.toStdString();
      EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("Enter a whole number between 40 and 5000."));
      EXPECT_EQ(edit_->text(), "4096");
      EXPECT_EQ(changes_.back(), 4096);
    }
  }
  EXPECT_EQ(clicks_, 1);
}

TEST_F(NumericEditTest, LeavesABadEntryToTheButtonThatIsPressed) {
  Type(*edit_, "7", Qt::Key_Shift);
  button_->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());
  EXPECT_FALSE(edit_->Commit());
  EXPECT_EQ(dialogs_.TakeMessages().size(), 1);
}

TEST_F(NumericEditTest, HoldsTheNumberItShows) {
  edit_->SetDecimals(1);
  Type(*edit_, "123.46");
  EXPECT_EQ(edit_->text(), "123.5");
  EXPECT_EQ(edit_->Value(), 123.5);
}

}  // namespace
}  // namespace korvane
