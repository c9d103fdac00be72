#include "boardui/board_selector.h"

#include <gmock/gmock.h>

#include "simulator/bench.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;

/// A selector without fixed entries, for boards that record. The oscilloscope's rules are tested with its source pane.
class BoardSelectorTest : public testing::Test {
 protected:
  BoardSelectorTest() {
    selector_.OpenFirstEntry();
    devices_.OpenPresentDevices();
    Show(selector_);
  }

  simulator::Board& PlugAndWait(std::string_view model) {
    simulator::Board& board = bench_.Plug(model);
    EXPECT_TRUE(WaitFor(
        [&] { return testing::Matches(testing::Contains(board.DisplayName()))(devices_.GetReadyDeviceNames()); }));
    return board;
  }
  static QString NameOf(const simulator::Board& board) { return QString::fromStdString(board.DisplayName()); }
  bool Shows(const QString& text) {
    return WaitFor([&] { return selector_.currentText() == text; });
  }

  simulator::Bench bench_;
  UsbBrasko devices_{bench_.buses(), {.timing = {.pause_scale = 0}}};
  QStringList opened_;
  QString broken_ = "none";
  BoardSelector selector_{
      devices_,
      {.is_suitable = [](const BasicDev& board) { return board.HasCapability(BoardPart::kRecorder); },
       .open =
           [this](const QString& entry) {
             opened_ << entry;
             return entry != broken_;
           }}};
  DialogScript dialogs_;
};

TEST_F(BoardSelectorTest, TakesTheFirstSuitableBoardAndFallsBackToAnother) {
  PlugAndWait("Ombe210");
  Choose(selector_, "USB Device(not connected)");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("USB device not detected, make sure the correct connection!"));

  auto& first = PlugAndWait("Ombe205");
  ASSERT_TRUE(Shows(NameOf(first)));
  auto& second = PlugAndWait("Kelv3");
  first.Unplug();
  ASSERT_TRUE(Shows(NameOf(second)));
  second.Unplug();
  ASSERT_TRUE(Shows("USB Device(not connected)"));
  EXPECT_THAT(opened_, ElementsAre("", NameOf(first), NameOf(second), ""));
}

TEST_F(BoardSelectorTest, KeepsItsBoardByNameAndLeavesOneThatCannotBeOpened) {
  auto& first = PlugAndWait("Ombe205");
  ASSERT_TRUE(Shows(NameOf(first)));
  const QString second = NameOf(PlugAndWait("Kelv3"));
  broken_ = NameOf(PlugAndWait("Kelv2"));
  Choose(selector_, second);
  first.Unplug();
  ASSERT_TRUE(WaitFor([&] { return devices_.GetReadyDeviceNames().size() == 2; }));
  Choose(selector_, second);
  Choose(selector_, broken_);
  EXPECT_EQ(selector_.currentText(), second);
  EXPECT_THAT(opened_.mid(2), ElementsAre(second, broken_, second));
}

}  // namespace
}  // namespace korvane::test
