#include "scopeui/reference_dialog.h"
#include "tests/Halvard/views/views_fixture.h"
#include "tests/support/qt/forms.h"

namespace korvane::halvard {
namespace {

using namespace test;

class ReferenceDialog : public HalvardViews {
 protected:
  ReferenceDialog() { Trigger(Frame(), "reference"); }

  RefWaveSettingDlg& Dialog() { return Find<RefWaveSettingDlg>(Frame()); }
  QAbstractButton& Button(const QString& text) { return FindButton(Dialog(), text); }
  double ReferenceStart() { return Hub().views().GetRefTrackXRange().value().start; }

  /// At 1 MS/s.
  std::filesystem::path Save(const std::string& name, std::size_t samples) {
    Hub().demo_source().SetSamplesPerFrame(samples);
    Hub().demo_source().StartChannel(kChannel1);
    EXPECT_TRUE(WaitFor([&] {
      return Store(First()).GetTrackLength("CH1") == samples && Button("Save As Reference File").isEnabled();
    }));
    dialogs_.ChooseFile(folder_ / name);
    Click(Button("Save As Reference File"));
    return folder_ / (name + ".ref");
  }
  void Load(const std::filesystem::path& path) {
    dialogs_.ChooseFile(path);
    Click(Button("Load Reference File"));
  }
};

TEST_F(ReferenceDialog, SavesLoadsShowsAndShiftsAReference) {
  EXPECT_FALSE(Button("Save As Reference File").isEnabled() || Button("Reference").isEnabled());
  const std::filesystem::path short_wave = Save("short", 100);
  Load(Save("long", 1000));
  EXPECT_FALSE(Button("Reference").isChecked() || Button("Left").isEnabled());
  Click(Button("Reference"));
  ASSERT_TRUE(Shows(First(), {"CH1", "Ref"}));
  const QStringList steps = Entries(List(Dialog()));
  ASSERT_EQ(steps.size(), 12);
  EXPECT_EQ(steps.first(), "10 ns");

  const double start = ReferenceStart();
  Click(Button("Left"));
  Choose(List(Dialog()), "50 us");
  Click(Button("Right"));
  EXPECT_DOUBLE_EQ(ReferenceStart(), start - 10 + 50'000);

  Dialog().close();
  Trigger(Frame(), "reference");
  EXPECT_TRUE(Button("Reference").isChecked());
  EXPECT_EQ(List(Dialog()).currentText(), "50 us");
  Load(short_wave);
  EXPECT_EQ(List(Dialog()).count(), 9);
  EXPECT_EQ(List(Dialog()).currentText(), "10 ns");

  Click(Button("Reference"));
  EXPECT_TRUE(Shows(First(), {"CH1"}));
  EXPECT_FALSE(Button("Right").isEnabled());
}

TEST_F(ReferenceDialog, AnUnreadableFileIsReportedAndTheSwitchStaysOff) {
  Load(folder_.Write("broken.ref", "no wave"));
  Click(Button("Reference"));
  EXPECT_EQ(dialogs_.TakeMessages().size(), 1);
  EXPECT_FALSE(Button("Reference").isChecked() || Button("Left").isEnabled());
}

}  // namespace
}  // namespace korvane::halvard
