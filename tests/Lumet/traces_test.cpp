#include <gmock/gmock.h>

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include "shell/export/file_conver_mng.h"
#include "tests/Lumet/program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::lumet {
namespace {

using namespace test;

class Traces : public testing::Test {
 protected:
  void SetUp() override {
    program_.Plug("Ombe210B");
    Click(Scope().channel_button(1));
    Click(Scope().channel_button(2));
    ASSERT_TRUE(WaitFor([&] { return Store().GetTrackLength("CH2") > 0; }));
  }
  COscDispView& Scope() { return program_.Scope(); }
  const WaveMng& Store() { return *Scope().dso_plot().wave_mng(); }

  LumetProgram program_;
};

TEST_F(Traces, MathShowsTheChosenOperationWithItsOwnKnobAndOffset) {
  Trigger(program_.Frame(), "math");
  CMathSettingDlg& math = Scope().math_panel();
  ASSERT_TRUE(math.isVisible());
  Click(math.power());
  ASSERT_TRUE(WaitFor([&] { return Store().GetTrackLength("Math") > 0; }));
  EXPECT_TRUE(Scope().dso_plot().FindTrace("Math"));

  Choose(math.operation(), "A * B");
  EXPECT_EQ(program_.Hub().views().GetMathKey().kind, SbqSourceKind::kProduct);
  Choose(math.operand_b(), "CH1");
  EXPECT_EQ(program_.Hub().views().GetMathKey().operand, 1);
  Wheel(math.scale().knob(), math.scale().knob().rect().center(), -2);
  EXPECT_DOUBLE_EQ(Scope().dso_plot().GetTraceScale("Math"), 0.5);
  EXPECT_DOUBLE_EQ(Scope().math_per_division(), 0.5);
  math.scale().offset().setValue(-400);
  EXPECT_NEAR(Scope().dso_plot().GetTracePosition("Math"), -0.4, 1e-9);

  Trigger(program_.Frame(), "math_volts_8");
  EXPECT_DOUBLE_EQ(Scope().dso_plot().GetTraceScale("Math"), 5) << "from the menu";
  EXPECT_EQ(math.scale().knob().value(), 8) << "and the panel's knob follows";
  Trigger(program_.Frame(), "math_operation_0");
  EXPECT_EQ(math.operation().currentText(), "A + B");
  Trigger(program_.Frame(), "math_turn_on");
  EXPECT_FALSE(Scope().dso_plot().FindTrace("Math"));
  EXPECT_FALSE(math.power().isChecked());
}

TEST_F(Traces, AReferenceLoadsShowsAndListsStepsOnceItsWaveHasArrived) {
  TempFolder folder;
  const std::filesystem::path file = folder / "sine.ref";
  Click(Scope().channel_button(2));
  ASSERT_TRUE(WaitFor([&] { return Store().GetTrackLength("CH2") == 0; }));
  ASSERT_TRUE(program_.Hub().converter().ExportRef(Scope().model().store(), file));
  Click(Scope().pause_button());

  Trigger(program_.Frame(), "reference");
  RefWaveSettingDlg& reference = Scope().reference_panel();
  QAbstractButton& power = FindButton(reference, "Reference");
  program_.Frame().UpdateActions();
  EXPECT_FALSE(power.isEnabled()) << "no file yet";
  EXPECT_FALSE(program_.Frame().Action("ref_turn_on")->isEnabled());
  EXPECT_TRUE(program_.Frame().Action("ref_save")->isEnabled()) << "CH1's track is there";
  DialogScript dialogs;
  dialogs.ChooseFile(file);
  Trigger(program_.Frame(), "ref_load");
  EXPECT_TRUE(power.isEnabled()) << "the panel shows what the menu loaded";
  program_.Frame().UpdateActions();
  EXPECT_TRUE(program_.Frame().Action("ref_turn_on")->isEnabled());

  Click(power);
  ASSERT_TRUE(WaitFor([&] { return Store().GetTrackLength("Ref") > 0; }));
  EXPECT_TRUE(Scope().dso_plot().FindTrace("Ref"));
  EXPECT_TRUE(WaitFor([&] { return Find<QComboBox>(reference).count() > 0; })) << "the steps of the wave that came";
  Trigger(program_.Frame(), "ref_volts_5");
  EXPECT_DOUBLE_EQ(Scope().dso_plot().GetTraceScale("Ref"), 0.5);
  EXPECT_EQ(Find<CKnobAxisControl>(reference).value(), 5) << "the panel's knob follows the menu";
  Trigger(program_.Frame(), "ref_turn_on");
  EXPECT_FALSE(Scope().dso_plot().FindTrace("Ref"));
  EXPECT_FALSE(power.isChecked()) << "and its switch";
  EXPECT_THAT(dialogs.TakeMessages(), testing::IsEmpty());
}

}  // namespace
}  // namespace korvane::lumet
