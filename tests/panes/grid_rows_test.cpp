#include <gmock/gmock.h>

#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QVBoxLayout>

#include "panes/controls/color_menu.h"
#include "panes/grid/color_prop.h"
#include "panes/grid/input_range_rows.h"
#include "panes/grid/rows.h"
#include "tests/panes/grid_user.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class GridRowsTest : public testing::Test {
 protected:
  GridRowsTest() {
    grid_.resize(320, 400);
    Show(grid_);
  }

  PropertyGrid grid_;
  PropertyItem& group_ = grid_.AddGroup("CH1");
  GridUser user_{grid_};
  DialogScript dialogs_;
};

TEST_F(GridRowsTest, ColourRowTakesSixHexDigitsItsDefaultAndAnyOther) {
  auto& color = group_.Add<CMFCPropertyGridColorPropertyEx>("line color", QColor(0, 255, 255), "Select line color");
  QList<QColor> changes;
  color.OnPropertyChanged([&](const QColor& chosen) { changes << chosen; });
  EXPECT_EQ(user_.Text("line color"), "00FFFF");

  user_.Type("line color", "ff0000");
  user_.Type("line color", "");
  user_.Type("line color", "#00ff00");
  user_.Type("line color", "12345G");
  EXPECT_THAT(dialogs_.TakeMessages(),
              ElementsAre("A colour is six hexadecimal digits: red, green and blue, as in FF0000."));
  grid_.Tree().CloseEditor();
  EXPECT_EQ(user_.Text("line color"), "00FF00");

  const auto choose = [&](const QString& entry) {
    user_.ClickButton("line color");
    ASSERT_TRUE(WaitFor([] { return qobject_cast<ColorMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    FindAction(*QApplication::activePopupWidget(), entry).trigger();
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  };
  choose("Default...");
  dialogs_.Then([](QDialog& dialog) {
    static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(1, 2, 3));
    dialog.accept();
  });
  choose("Other...");
  EXPECT_THAT(changes, ElementsAre(QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 255, 255), QColor(1, 2, 3)));
  EXPECT_EQ(user_.Text("line color"), "010203");
}

TEST_F(GridRowsTest, InputRangeRefusesACrossingEntryAndFollowsTheProbe) {
  std::vector<InputRange> stored;
  InputRangeRows rows(group_, InputRange({-5000, 5000}, 1, 0, 1000), grid_,
                      [&](const InputRange& range) { stored.push_back(range); });
  EXPECT_THAT(user_.Names("Sample Range(mV)"), ElementsAre("Input Min(mV)", "Input Max(mV)"));

  user_.Type("Input Max(mV)", "0");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("max should large than min"));
  EXPECT_EQ(user_.Text("Input Max(mV)"), "1000");
  user_.Type("Input Min(mV)", "-5001");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("Value must be between -5000 and 0"));
  grid_.Tree().CloseEditor();
  EXPECT_THAT(stored, IsEmpty());

  user_.Type("Input Min(mV)", "-3000");
  rows.SetProbe(10);
  user_.Type("Input Max(mV)", "40000");
  rows.SetProbe(1);
  EXPECT_EQ(user_.Text("Input Min(mV)"), "-3000");
  EXPECT_EQ(user_.Text("Input Max(mV)"), "5000");
  EXPECT_EQ(rows.Range(), InputRange({-5000, 5000}, 1, -3000, 5000));
  ASSERT_EQ(stored.size(), 2U);
  EXPECT_EQ(stored.back().maximum_mv(), 40'000);

  grid_.Clear();
  rows.SetProbe(100);  // with its rows gone
  EXPECT_EQ(rows.Range().MaximumBounds().high, 500'000);
}

TEST_F(GridRowsTest, ListsOfRatesAndLengthsCarryTheExactNumbers) {
  EXPECT_EQ(RateOption(1'562'500), (ListOption{"1M", 1'562'500ULL}));
  EXPECT_EQ(RateOption(62'500, 3), (ListOption{"62.500K", 62'500ULL}));

  auto& length = group_.Add<CComboBoxProp>("Sample Length", SampleLengthOption(4'194'304'000),
                                           SampleLengthOptions(4'194'304'000), "Sample Length");
  EXPECT_EQ(user_.Text("Sample Length"), "4000M");
  EXPECT_EQ(user_.Options("Sample Length").size(), 12);
  user_.Choose("Sample Length", "1G");
  EXPECT_EQ(length.Value().data.toULongLong(), 1'048'576'000U);
  user_.Choose("Sample Length", "4G");
  EXPECT_EQ(user_.Text("Sample Length"), "4G");
  EXPECT_EQ(length.Value().data.toULongLong(), 4'194'304'000U);
  EXPECT_EQ(SampleLengthOptions(2'097'152'000).back().text, "2G");
}

}  // namespace
}  // namespace korvane::test
