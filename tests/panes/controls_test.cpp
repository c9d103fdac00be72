#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <thread>

#include "panes/controls/colored_list.h"
#include "panes/controls/level_control.h"
#include "panes/controls/multi_select_tree.h"
#include "panes/controls/texture.h"
#include "panes/controls/toolbar_parts.h"
#include "panes/voltage_pane.h"
#include "tests/support/qt/forms.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

class TreeTest : public testing::Test {
 protected:
  TreeTest() {
    auto* folder = new QTreeWidgetItem(&tree_, {"F"});
    auto* type = new QTreeWidgetItem(folder, {"T"});
    for (const char* name : {"a", "b", "c"}) new QTreeWidgetItem(type, {name});
    new QTreeWidgetItem(&tree_, {"G"});
    tree_.expandAll();
    tree_.resize(200, 300);
    Show(tree_);
  }

  QTreeWidgetItem* Item(const QString& text) { return tree_.findItems(text, Qt::MatchRecursive).front(); }
  void Click(const QString& text, Qt::KeyboardModifiers keys = {}, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(tree_.viewport(), button, keys, tree_.visualItemRect(Item(text)).center());
  }
  QString Selection() const {
    QString texts;
    for (const QTreeWidgetItem* item : tree_.SelectedItems()) texts += item->text(0);
    return texts;
  }

  CTipTreeCtrl tree_;
};

TEST_F(TreeTest, CollapsingDeselectsWhatItHides) {
  Click("G");
  Click("a", Qt::ShiftModifier);
  Click("b", Qt::ControlModifier);
  EXPECT_EQ(Selection(), "acG");
  Item("F")->setExpanded(false);
  Item("F")->setExpanded(true);
  EXPECT_EQ(Selection(), "G");
}

TEST_F(TreeTest, RightClickKeepsOnlyAMultipleSelection) {
  Click("a");
  Click("b", {}, Qt::RightButton);
  EXPECT_EQ(Selection(), "b");
  Click("c", Qt::ControlModifier);
  Click("a", {}, Qt::RightButton);
  EXPECT_EQ(Selection(), "bc");
  QTest::mouseClick(tree_.viewport(), Qt::RightButton, {}, {100, 280});
  EXPECT_EQ(Selection(), "");
}

TEST(ColoredListTest, SortsWhatIsShownButKeepsRowNumbers) {
  CClrListCtrl list({"No", "Wave"});
  list.SetColoring(true);
  list.AddRow({"10", "b"});
  list.AddRow({"9", "C"});
  list.AddRow({"11", "a"});
  Show(list);
  const auto shown = [&](int row, int column, int role = Qt::DisplayRole) {
    return list.model()->index(row, column).data(role);
  };
  EXPECT_EQ(shown(0, 0), "10");
  list.sortByColumn(0, Qt::AscendingOrder);
  EXPECT_EQ(shown(0, 0), "9");
  list.sortByColumn(1, Qt::AscendingOrder);
  EXPECT_EQ(shown(2, 1), "C");
  EXPECT_EQ(shown(0, 0, Qt::BackgroundRole), QColor(253, 241, 249));
  EXPECT_EQ(shown(1, 1, Qt::BackgroundRole), QColor(176, 218, 234));

  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(0, 0)).center());
  EXPECT_EQ(list.SelectedRow(), 2);
  EXPECT_EQ(list.CellText(0, 0), "10");
}

TEST(TextureTest, RowsFollowTheRampWithinTheNoise) {
  struct Row {
    CPlotDib::Kind kind;
    int y;
    int base;
  };
  using enum CPlotDib::Kind;
  for (const auto [kind, y, base] :
       {Row{kLinear, 99, 8}, {kLinear, 0, 244}, {kSShaped, 99, 11}, {kSShaped, 49, 128}, {kSShaped, 0, 239}}) {
    CPlotDib texture;
    texture.CreateTexture({500, 100}, kind, {{100, 100, 100}, {40, 40, 40}, {30, 30, 30}});
    const QImage& image = texture.Image();
    const auto [low, high] = std::minmax_element(image.scanLine(y), image.scanLine(y) + image.width());
    EXPECT_EQ(*low, base - 8);
    EXPECT_NEAR(*high, base + 7.5, 0.5);
    EXPECT_THAT(
        (std::array{qRed(image.color(0)), qRed(image.color(127)), qRed(image.color(128)), qRed(image.color(255))}),
        testing::ElementsAre(30, 39, 40, 100));
  }
}

TEST(VoltagePaneTest, ShowsReadingsFromAnotherThread) {
  CVoltageInfoBar pane("Voltmeter");
  Show(pane);
  const QImage before = pane.grab().toImage();
  EXPECT_EQ(pane.ReadingText(1), "0 mV");
  std::jthread([&] { pane.SetReading(1, 0.5, false); }).join();
  pane.SetReading(2, 1, true);
  EXPECT_EQ(pane.ReadingText(1), "500 mV");
  EXPECT_EQ(pane.ReadingText(2), "****");
  pane.SetReading(2, 1, false);
  EXPECT_EQ(pane.ReadingText(2), "1.00 V");
  EXPECT_NE(pane.grab().toImage(), before);
}

// A hidden pane queues no call to the user interface thread for a reading, and shows the latest when it comes back.
TEST(VoltagePaneTest, RepaintsForReadingsOnlyWhileShown) {
  class Count : public QObject {
   public:
    explicit Count(const QObject& display) : display_(display) {}
    int paints = 0;
    int calls = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      paints += watched == &display_ && event->type() == QEvent::Paint;
      calls += event->type() == QEvent::MetaCall;
      return false;
    }

   private:
    const QObject& display_;
  };
  CVoltageInfoBar pane("Voltmeter");
  Show(pane);
  Count count(*pane.widget());
  QApplication::instance()->installEventFilter(&count);
  const auto read_from_another_thread = [&](double volts) {
    count.paints = count.calls = 0;
    std::jthread([&] { pane.SetReading(1, volts, false); }).join();
    QApplication::processEvents();
    QApplication::processEvents();
  };
  read_from_another_thread(0.5);
  EXPECT_EQ(count.calls, 1);
  EXPECT_GT(count.paints, 0);
  pane.hide();
  QApplication::processEvents();
  read_from_another_thread(0.25);
  EXPECT_EQ(count.calls, 0);
  EXPECT_EQ(count.paints, 0);
  pane.show();
  EXPECT_TRUE(WaitFor([&] { return count.paints > 0; })) << "with the latest reading";
  read_from_another_thread(0.125);
  EXPECT_EQ(count.calls, 1) << "shown again";
  EXPECT_GT(count.paints, 0) << "shown again";
}

TEST(ToolbarPartsTest, LabelLooksTheSameWhenDisabled) {
  CToolbarLabel label("  0/0  ");
  const QImage enabled = label.grab().toImage();
  label.setEnabled(false);
  EXPECT_EQ(label.grab().toImage(), enabled);
}

TEST(ToolbarPartsTest, SplitButtonRepeatsTheLastChoice) {
  CClassViewMenuButton button;
  QString run;
  for (const char* name : {"a", "b"}) {
    QObject::connect(button.AddChoice({}, name), &QAction::triggered, [&run, name] { run += name; });
  }
  button.click();
  button.menu()->actions().back()->trigger();
  button.click();
  EXPECT_EQ(run, "abb");
  EXPECT_TRUE(button.menu()->actions().back()->isChecked());
}

TEST(LevelControlTest, ArrowsStepByTheChosenStepWithinTheLimits) {
  LevelControl level;
  std::vector<int> codes;
  QObject::connect(&level, &LevelControl::Changed, [&](int code) { codes.push_back(code); });
  level.SetLevel({2040, 1428, 2668});
  Show(level);
  EXPECT_THAT(Entries(Find<QComboBox>(level)), testing::ElementsAre("1", "2", "5", "10", "20", "50"));
  Click(level, "Up");
  Choose(Find<QComboBox>(level), "50");
  Click(level, "Down");
  level.SetLevel({2660, 1428, 2668});
  Click(level, "Up");
  Click(level, "Up");
  EXPECT_THAT(codes, testing::ElementsAre(2050, 2000, 2668));
  EXPECT_EQ(level.Code(), 2668);
  EXPECT_EQ(Find<QLabel>(level).text(), "2668");
}

}  // namespace
}  // namespace korvane::test
