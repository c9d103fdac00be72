#include <gmock/gmock.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "panes/message_box.h"
#include "panes/property_pane.h"
#include "tests/panes/grid_user.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class PropertyGridTest : public testing::Test {
 protected:
  PropertyGridTest() {
    auto* layout = new QVBoxLayout(&window_);
    layout->addWidget(&grid_);
    layout->addWidget(&elsewhere_);
    window_.resize(320, 480);
    Show(window_);
  }

  /// Adds a row whose changes are noted in `changes_`.
  template <class Item, class... Args>
  Item& Add(Args... args) {
    auto& item = group_.Add<Item>(std::move(args)..., "About it");
    item.OnPropertyChanged([this, &item](const auto&) { changes_ << item.FormatProperty(); });
    return item;
  }

  void DoubleClick(QPoint point) {
    QTest::mouseClick(tree_.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(tree_.viewport(), Qt::LeftButton, {}, point);
  }

  QWidget window_;
  PropertyGrid grid_;
  QLineEdit elsewhere_;
  PropertyTree& tree_ = grid_.Tree();
  PropertyItem& group_ = grid_.AddGroup("Group");
  GridUser user_{grid_};
  QStringList changes_;
  DialogScript dialogs_;
};

TEST_F(PropertyGridTest, CheckBoxTogglesOncePerClickDoubleClickOrSpace) {
  const QShortcut programs_space_bar(Qt::Key_Space, &window_);
  auto& box = Add<CCheckBoxProp>("Run", false);
  user_.ClickBox("Run");
  EXPECT_TRUE(user_.IsTicked("Run"));
  EXPECT_TRUE(tree_.CellRect(box, PropertyTree::kNameColumn).contains(tree_.CheckBoxRect(box)));
  DoubleClick(tree_.CheckBoxRect(box).center());
  EXPECT_FALSE(box.Value());
  DoubleClick(tree_.CellRect(box, PropertyTree::kValueColumn).center());
  EXPECT_TRUE(box.Value());
  QTest::keyClick(&tree_, Qt::Key_Space);
  EXPECT_FALSE(user_.IsTicked("Run"));
  EXPECT_EQ(changes_.size(), 4);
  EXPECT_EQ(Find<QLabel>(grid_, "description").text(), "About it");

  box.SetValue(true);
  group_.SetEnabled(false);
  user_.ClickBox("Run");
  QTest::keyClick(&tree_, Qt::Key_Space);
  EXPECT_TRUE(user_.IsTicked("Run"));
  EXPECT_EQ(changes_.size(), 4);
}

TEST_F(PropertyGridTest, IntegerOutOfRangeIsRefusedAloudAndStaysInTheEditor) {
  auto& number = Add<CSimBoundedNumberSubProp>("Bias", 7, IntRange{-5000, 5000});
  number.EnableSpinControl();
  for (const char* text : {"5001", "-5001", "4294967297", "99999999999999999999999"}) {
    user_.Type("Bias", text);
    EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("Value must be between -5000 and 5000")) << text;
    ASSERT_NE(tree_.Editor(), nullptr);
    EXPECT_EQ(Find<QLineEdit>(*tree_.Editor()).text(), text);
  }
  QTest::keyClick(tree_.Editor(), Qt::Key_Escape);
  EXPECT_EQ(user_.Text("Bias"), "7");

  user_.Type("Bias", "5000 mV");
  number.SetRange({0, 6000});
  user_.Type("Bias", "5999");
  QWidget& spin = user_.OpenEditor("Bias");
  QTest::keyClick(&spin, Qt::Key_Up);
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_THAT(changes_, ElementsAre("5000", "5999", "6000"));
  EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());
}

TEST_F(PropertyGridTest, DoubleIsClampedAndRoundedSilently) {
  auto& number = Add<CDoubleFormatProp>("Loss", 1.0);
  number.SetRange(0, 100);
  number.SetPrecision(2);
  for (const char* text : {"250", "100", "nan", " 1.256", "1.26", "word"}) user_.Type("Loss", text);
  EXPECT_THAT(changes_, ElementsAre("100.00", "0.00", "1.26", "0.00"));
}

TEST_F(PropertyGridTest, ListIsRefilledOnOpeningAndTellsEqualTextsApart) {
  auto& list = Add<CComboBoxProp>("Filter", QString("none"), QStringList{"none"});
  list.OnComboDropDown([&] { list.SetOptions({{"a.fdd", "/x"}, {"a.fdd", "/y"}}); });
  const QPointer editor(&dynamic_cast<QComboBox&>(user_.OpenEditor("Filter")));
  QApplication::processEvents();
  EXPECT_TRUE(editor && editor->view()->isVisible()) << "the list closed on taking the focus";
  Add<TextProp>("Name", QString("x"));
  user_.ClickName("Name");
  EXPECT_EQ(grid_.Tree().Editor(), nullptr) << "a text row is edited from its value";
  user_.ClickName("Filter");
  const auto* by_name = qobject_cast<QComboBox*>(grid_.Tree().Editor());
  EXPECT_TRUE(by_name && by_name->view()->isVisible()) << "one click on the name of a list row opens the list";

  QStringList picked;
  list.OnComboSelect([&](const ListOption& option) { picked << option.data.toString(); });
  user_.Choose("Filter", "a.fdd", 1);
  user_.Choose("Filter", "a.fdd", 1);
  user_.Choose("Filter", "a.fdd");
  EXPECT_THAT(picked, ElementsAre("/y", "/y", "/x"));
  EXPECT_EQ(changes_.size(), 2);

  list.AllowEdit();
  user_.Type("Filter", "mine");
  EXPECT_EQ(list.Value(), ListOption{"mine"});
}

// Through the window, as a mouse: an open list takes every press, and one beside it closes the list.
TEST_F(PropertyGridTest, ClickOnAnotherRowWhileAListIsOpenIsThatRowsClick) {
  Add<CComboBoxProp>("Mode", QString("Auto"), QStringList{"Auto", "Normal"});
  Add<CComboBoxProp>("Style", QString("Rise"), QStringList{"Rise", "Fall"});
  auto& force = Add<CCheckBoxProp>("Force", false);
  const auto click = [&](const QRect& area) {
    const QPoint point = tree_.viewport()->mapTo(&window_, area.center());
    QTest::mousePress(window_.windowHandle(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(window_.windowHandle(), Qt::LeftButton, {}, point);
  };
  const auto cell = [&](const QString& row, int column) { return tree_.CellRect(user_.Row(row), column); };
  const auto list_shown = [&] {
    const auto* list = qobject_cast<QComboBox*>(tree_.Editor());
    return list && list->view()->isVisible() ? list->itemText(0) : QString();
  };

  // A list opens below its row, over the values of the rows beneath.
  click(cell("Style", PropertyTree::kValueColumn));
  EXPECT_TRUE(WaitFor([&] { return list_shown() == "Rise"; }));
  click(cell("Mode", PropertyTree::kValueColumn));
  EXPECT_TRUE(WaitFor([&] { return list_shown() == "Auto"; })) << "the click only closed the other list";
  click(cell("Style", PropertyTree::kNameColumn));
  EXPECT_TRUE(WaitFor([&] { return list_shown() == "Rise"; }));
  click(tree_.CheckBoxRect(force));
  EXPECT_TRUE(WaitFor([&] { return force.Value(); }));
  EXPECT_EQ(changes_.size(), 1) << "the box toggled once, and no list chose anything";
  EXPECT_EQ(list_shown(), "");

  click(cell("Style", PropertyTree::kValueColumn));
  EXPECT_TRUE(WaitFor([&] { return list_shown() == "Rise"; }));
  click(cell("Style", PropertyTree::kNameColumn));
  EXPECT_TRUE(WaitFor([&] { return list_shown().isEmpty(); })) << "a click on the open row closes its list";
}

TEST_F(PropertyGridTest, RefreshLeavesAnOpenEditorAloneAndLeavingItCommits) {
  auto& text = Add<TextProp>("Name", "old");
  user_.OpenEditor("Name");
  text.SetValue("by code");
  QTest::keyClick(tree_.Editor(), Qt::Key_Return);
  EXPECT_EQ(text.Value(), "by code") << "an untouched editor brought its old text back";

  user_.Type("Name", "typed", Qt::Key_unknown);
  text.SetValue("again by code");
  elsewhere_.setFocus();
  EXPECT_TRUE(WaitFor([&] { return tree_.Editor() == nullptr; }));
  EXPECT_THAT(changes_, ElementsAre("typed"));
}

TEST_F(PropertyGridTest, ReadOnlyDisabledAndHiddenRowsHaveNoEditor) {
  auto& text = Add<TextProp>("Name", "old");
  user_.Type("Name", "lost", Qt::Key_unknown);
  text.SetVisible(false);
  EXPECT_EQ(tree_.Editor(), nullptr);
  text.SetVisible(true);
  text.SetEnabled(false);
  EXPECT_ANY_THROW(user_.OpenEditor("Name"));
  text.SetEnabled(true);
  text.SetReadOnly(true);
  EXPECT_ANY_THROW(user_.OpenEditor("Name"));
  EXPECT_THAT(changes_, IsEmpty());
}

TEST_F(PropertyGridTest, HandlerMayRebuildTheGridAndShowADialog) {
  int rebuilds = 0;
  std::function<void()> build;
  const auto rebuild = [&](const auto&...) {
    build();
    ShowMessage(&grid_, "rebuilt");
    ++rebuilds;
  };
  build = [&] {
    grid_.Clear();
    auto& group = grid_.AddGroup("Again");
    group.Add<CCheckBoxProp>("Box", false, "").OnPropertyChanged(rebuild);
    group.Add<TextProp>("Text", "", "").OnPropertyChanged(rebuild);
    group.Add<CComboBoxProp>("List", QString("a"), QStringList{"a", "b"}, "").OnPropertyChanged(rebuild);
    group.Add<CCustomDlgProp>("Button", "", "").OnDialogButton(rebuild);
  };
  build();
  user_.ClickBox("Box");
  user_.Type("Text", "x");
  user_.Choose("List", "b");
  user_.ClickButton("Button");
  user_.Type("Text", "x", Qt::Key_unknown);
  user_.ClickBox("Box");  // commits the text, after which the clicked row is gone
  EXPECT_EQ(rebuilds, 5);
  EXPECT_EQ(dialogs_.TakeMessages().size(), 5);
}

TEST(PropertyPaneTest, ColumnsShareTheWidthAfterTheirWidestCellsUntilTheHeaderIsDragged) {
  PropertyGrid grid;
  PropertyTree& tree = grid.Tree();
  PropertyItem& group = grid.AddGroup("A group title longer than any row of the grid");
  group.Add<TextProp>("Interval Time Of Frame(ms)", "100", "");
  auto& button = group.Add<CCustomDlgProp>("Serial Debug Window", "Serial Debug Window", "");
  grid.resize(366, 300);
  Show(grid);
  const auto value_fits = [&] {
    const int room = tree.ButtonRect(button).left() - tree.CellRect(button, PropertyTree::kValueColumn).left();
    return room > tree.fontMetrics().horizontalAdvance(button.FormatProperty()) + 6;  // and the text's margins
  };
  const auto name_fits = [&] {
    const int room = tree.CellRect(button, PropertyTree::kNameColumn).width();
    return room > tree.fontMetrics().horizontalAdvance("Interval Time Of Frame(ms)") + 6;
  };
  EXPECT_TRUE(WaitFor([&] { return value_fits() && name_fits(); }));

  tree.header()->resizeSection(PropertyTree::kNameColumn, 100);  // as a drag does
  const double share = 100.0 / tree.viewport()->width();
  grid.resize(500, 300);
  ASSERT_TRUE(WaitFor([&] { return tree.viewport()->width() > 400; }));
  EXPECT_NEAR(tree.columnWidth(PropertyTree::kNameColumn), share * tree.viewport()->width(), 1);
}

TEST(PropertyPaneTest, EditedRowStaysInSightWhenItsDescriptionNeedsMoreRoom) {
  PropertyGrid grid;
  PropertyItem& group = grid.AddGroup("Group");
  for (int row = 0; row < 40; ++row) group.Add<TextProp>("Other", "", "");
  group.Add<TextProp>("Last", "", QString("line\n").repeated(6));
  Show(grid);
  const QWidget& editor = GridUser(grid).OpenEditor("Last");
  const QWidget& rows = *grid.Tree().viewport();
  const int height = rows.height();
  ASSERT_TRUE(WaitFor([&] { return rows.height() < height; }));
  EXPECT_TRUE(WaitFor([&] { return rows.rect().contains(editor.geometry()); }));
}

TEST(PropertyPaneTest, SetReplacedWhileItShowsADialogOutlivesItsHandler) {
  CAbsPropertyCtrl pane("Pane");
  auto set = std::make_unique<GridPropertySet>();
  const QPointer alive(set.get());
  set->Grid().AddGroup("Group").Add<CCheckBoxProp>("Box", false, "").OnPropertyChanged([&](bool) {
    QDialog dialog(&alive->Widget());
    new QPushButton(&dialog);
    dialog.exec();
    EXPECT_TRUE(alive);
  });
  pane.ShowSet(std::move(set));
  Show(pane);

  DialogScript dialogs;
  dialogs.Then([&](QDialog& dialog) {
    pane.ShowSet(nullptr);
    EXPECT_FALSE(alive->Widget().isVisible());
    EXPECT_TRUE(dialog.isVisible() && dialog.isEnabled());  // it is modal: nothing else could be clicked
  });
  GridUser(pane).ClickBox("Box");
  EXPECT_TRUE(WaitFor([&] { return !alive; }));
}

TEST(PropertyPaneTest, AClickAfterNewsThatTakesTheSetAwaySaysThatTheGridIsGone) {
  CAbsPropertyCtrl pane("Pane");
  auto set = std::make_unique<GridPropertySet>();
  set->Grid().AddGroup("Group").Add<CCheckBoxProp>("Box", false, "");
  pane.ShowSet(std::move(set));
  Show(pane);
  const GridUser user(pane);
  // The news of the set's source gone waits in the queue, as that of a board that has just been pulled out.
  QMetaObject::invokeMethod(
      &pane, [&pane] { pane.ShowSet(nullptr); }, Qt::QueuedConnection);
  EXPECT_THROW(user.ClickBox("Box"), std::runtime_error);
}

TEST(PropertyPaneTest, AnEmptiedPaneKeepsTheWidthOfItsSet) {
  class WideSet : public CAbstProperty {
   public:
    WideSet() { label_.setMinimumWidth(400); }
    QWidget& Widget() override { return label_; }

   private:
    QLabel label_{"wide"};
  };
  QMainWindow window;
  window.setCentralWidget(new QLabel("middle"));
  auto* pane = new CAbsPropertyCtrl("Pane");
  window.addDockWidget(Qt::LeftDockWidgetArea, pane);
  pane->ShowSet(std::make_unique<WideSet>());
  window.resize(1200, 600);
  Show(window);
  const int width = pane->width();
  ASSERT_GE(width, 400);

  pane->ShowSet(nullptr);
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
  EXPECT_EQ(pane->width(), width);
  pane->ShowSet(std::make_unique<GridPropertySet>());
  EXPECT_EQ(pane->widget()->minimumWidth(), 0) << "a set sets its own";
}

}  // namespace
}  // namespace korvane::test
