#include <gmock/gmock.h>

#include <QLabel>

#include "Brasko/bar/desktop_popup.h"
#include "tests/Brasko/launcher.h"

namespace korvane::brasko::test {
namespace {

class PlugAlerts : public LauncherTest {
 protected:
  PlugAlerts() { Quiet(); }

  /// Of the alerts on the screen now.
  QStringList Notices() const {
    QStringList notices;
    for (const DesktopPopup* alert : Dialog().PlugAlerts()) notices << Find<QLabel>(*alert, "notice").text();
    return notices;
  }
  /// Of every alert seen so far; an alert stays only for seconds.
  QStringList Seen() {
    for (const QString& notice : Notices()) {
      if (!seen_.contains(notice)) seen_ << notice;
    }
    return seen_;
  }
  static std::string Number(const simulator::Board& board) {
    const std::string name = board.DisplayName();
    return name.substr(name.find('('));
  }
  static QString In(const simulator::Board& board) {
    return QString::fromStdString("\nDetect the USB device is plug in\nModel:" + board.DisplayName() + "\n");
  }
  static QString Out(const simulator::Board& board) {
    return QString::fromStdString("\nDetect the USB device is plug out\nModel:" + board.DisplayName() + "\n");
  }

  QStringList seen_;
};

TEST_F(PlugAlerts, EachBoardThatIsThereComesOrGoesHasItsOwnAlertAndIsReleasedAtOnce) {
  simulator::Board& first = bench_.Plug("Ombe210B");
  simulator::Board& second = bench_.Plug("Ombe210B");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(WaitFor([&] { return Seen().size() == 2; }));
  EXPECT_THAT(Seen(), testing::UnorderedElementsAre(In(first), In(second))) << "the same model, told apart";
  EXPECT_FALSE(first.IsOpen());
  EXPECT_FALSE(second.IsOpen());

  {
    // Another program finds them free.
    UsbBrasko other(bench_.buses(), {.timing = {.pause_scale = 0}});
    other.OpenPresentDevices();
    EXPECT_TRUE(WaitFor([&] { return other.GetReadyDeviceNames().size() == 2; }));
  }

  second.Unplug();
  EXPECT_TRUE(WaitFor([&] { return Seen().contains(Out(second)); }));
  simulator::Board& third = bench_.Plug("Ombe2062");
  EXPECT_TRUE(WaitFor([&] { return Seen().contains(In(third)); }));
}

TEST_F(PlugAlerts, ABoardThatAnotherProgramHoldsGetsNoneAndOneThatCannotBeIdentifiedIsAnnouncedAsGone) {
  timing_.open_retry = std::chrono::milliseconds(1);      // were it ever tried again
  timing_.ver5_identify_limit = std::chrono::seconds(1);  // the mute board is given up on at this limit
  simulator::Board& held = bench_.Add(simulator::ModelNamed("Ombe210B"));
  held.SetHeld(true);
  held.Plug();
  simulator::Board& mute = bench_.Plug("Ombe220B", {.silent = true});
  ASSERT_TRUE(Start());
  simulator::Board& free = bench_.Plug("Ombe210B");
  EXPECT_TRUE(WaitFor([&] { return Seen().contains(In(free)) && Seen().size() == 2; }));
  const QString gone = Seen().filter("plug out").value(0);
  EXPECT_THAT(gone.toStdString(), testing::EndsWith(Number(mute) + "\n"));
  EXPECT_THAT(Seen().join("").toStdString(), testing::Not(testing::HasSubstr(Number(held))));

  // Let go by its program, it stays unannounced until it comes again.
  held.SetHeld(false);
  simulator::Board& later = bench_.Plug("Ombe2062");
  EXPECT_TRUE(WaitFor([&] { return Seen().contains(In(later)); }));
  EXPECT_THAT(Seen().join("").toStdString(), testing::Not(testing::HasSubstr(Number(held))));
  held.Unplug();
  held.Plug();
  EXPECT_TRUE(WaitFor([&] { return Seen().contains(In(held)); }));
}

TEST_F(PlugAlerts, AnAlertGoesByItself) {
  bench_.Plug("Ombe210B");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(WaitFor([&] { return Dialog().PlugAlerts().size() == 1; }));
  EXPECT_TRUE(WaitFor([&] { return Dialog().PlugAlerts().empty(); })) << "after three seconds";
}

TEST_F(PlugAlerts, ThatAreStillUpEndWithTheLauncherAndNotLater) {
  bench_.Plug("Ombe210B");
  bench_.Plug("Ombe2062");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitFor([&] { return Dialog().PlugAlerts().size() == 2; }));
  std::vector<QPointer<DesktopPopup>> alerts;
  for (DesktopPopup* alert : Dialog().PlugAlerts()) alerts.emplace_back(alert);
  Stop();
  for (const QPointer<DesktopPopup>& alert : alerts)
    EXPECT_TRUE(alert.isNull()) << "no event loop may come to delete it";
}

}  // namespace
}  // namespace korvane::brasko::test
