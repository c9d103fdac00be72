#include "boardui/source_pane.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QLabel>

#include "panes/controls/toolbar_parts.h"
#include "simulator/bench.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;

/// The set of one board, with the state that the pane's button shows.
struct BoardSet : CAbstProperty {
  explicit BoardSet(QString board) : label(board), name(std::move(board)) {}
  QWidget& Widget() override { return label; }
  bool CanClose() override { return !recording; }

  QLabel label;
  QString name;
  bool recording = false;
};

/// A pane as a recorder has it: boards with a recorder only, no fixed entries, and one button that starts recording.
class SourcePaneTest : public testing::Test {
 protected:
  SourcePaneTest() {
    record_ = pane_.ToolBar().AddTextButton({}, "Start Record");
    record_->setCheckable(true);
    pane_.WatchButton(
        record_, [this] { Set()->recording = !Set()->recording; },
        [this] { return CommandState{.enabled = !Set()->name.isEmpty(), .checked = Set()->recording}; });
    pane_.OpenFirstEntry();
    devices_.OpenPresentDevices();
    Show(pane_);
  }

  BoardSet* Set() const { return static_cast<BoardSet*>(pane_.CurrentSet()); }
  static QString NameOf(const simulator::Board& board) { return QString::fromStdString(board.DisplayName()); }
  bool Shows(const QString& name) const {
    return WaitFor([&] { return Set() != nullptr && Set()->name == name && pane_.Selector().currentText() == name; });
  }

  simulator::Bench bench_;
  UsbBrasko devices_{bench_.buses(), {.timing = {.pause_scale = 0}}};
  QStringList made_;
  QString broken_ = "none";
  SourcePane pane_{
      "Properties Set",
      devices_,
      {.is_suitable = [](const BasicDev& board) { return board.HasCapability(BoardPart::kRecorder); },
       .make_set = [this](const QString& entry) -> std::unique_ptr<CAbstProperty> {
         made_ << entry;
         if (entry == broken_) return nullptr;
         return std::make_unique<BoardSet>(entry);
       },
       .watch_buttons =
           [](const CAbstProperty& set) { return static_cast<const BoardSet&>(set).name.startsWith("Kelv"); }}};
  QAction* record_ = nullptr;
  DialogScript dialogs_;
};

TEST_F(SourcePaneTest, EachBoardGetsASetAndTheButtonShowsItsState) {
  EXPECT_EQ(Set(), nullptr);
  EXPECT_EQ(pane_.Selector().currentText(), "USB Device(not connected)");

  const simulator::Board& first = bench_.Plug("Ombe205");
  ASSERT_TRUE(Shows(NameOf(first)));
  EXPECT_TRUE(record_->isEnabled());
  record_->trigger();
  EXPECT_TRUE(Set()->recording && record_->isChecked());

  // The set in use refuses to go while it records, and no board takes over from a set.
  const simulator::Board& second = bench_.Plug("Kelv3");
  ASSERT_TRUE(WaitFor([&] { return devices_.GetReadyDeviceNames().size() == 2; }));
  QApplication::sendPostedEvents();
  Choose(pane_.Selector(), NameOf(second));
  EXPECT_EQ(Set()->name, NameOf(first));
  record_->trigger();
  Choose(pane_.Selector(), NameOf(second));
  ASSERT_TRUE(Shows(NameOf(second)));
  EXPECT_FALSE(record_->isChecked());

  // A watched set changes its button by itself.
  Set()->recording = true;
  EXPECT_TRUE(WaitFor([&] { return record_->isChecked(); }));
  EXPECT_THAT(made_, ElementsAre(NameOf(first), NameOf(second)));
}

TEST_F(SourcePaneTest, TheButtonOfABoardUnpluggedWhileItRecordsShowsNothingOn) {
  simulator::Board& board = bench_.Plug("Ombe205");
  ASSERT_TRUE(Shows(NameOf(board)));
  record_->trigger();
  ASSERT_TRUE(record_->isChecked());
  board.Unplug();
  ASSERT_TRUE(WaitFor([&] { return Set() == nullptr; }));
  EXPECT_FALSE(record_->isEnabled());
  EXPECT_FALSE(record_->isChecked());
}

TEST_F(SourcePaneTest, ABoardThatCannotBeOpenedOrIsUnpluggedGivesWayToTheNext) {
  simulator::Board& first = bench_.Plug("Ombe205");
  ASSERT_TRUE(Shows(NameOf(first)));
  const simulator::Board& second = bench_.Plug("Kelv3");
  ASSERT_TRUE(WaitFor([&] { return devices_.GetReadyDeviceNames().size() == 2; }));
  first.Unplug();
  ASSERT_TRUE(Shows(NameOf(second)));

  broken_ = NameOf(first);
  first.Plug();
  ASSERT_TRUE(WaitFor([&] { return devices_.GetReadyDeviceNames().size() == 2; }));
  QApplication::sendPostedEvents();
  Choose(pane_.Selector(), NameOf(first));
  ASSERT_TRUE(Shows(NameOf(second)));
  EXPECT_THAT(made_, ElementsAre(NameOf(first), NameOf(second), NameOf(first), NameOf(second)));
}

}  // namespace
}  // namespace korvane::test
