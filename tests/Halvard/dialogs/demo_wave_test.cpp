#include "panes/controls/colored_list.h"
#include "tests/Halvard/views/views_fixture.h"
#include "tests/support/qt/forms.h"

namespace korvane::halvard {
namespace {

using namespace test;
using testing::_;
using testing::ElementsAre;
using testing::FieldsAre;

QStringList Rows(const QDialog& dialog) {
  const auto& list = Find<CClrListCtrl>(dialog);
  QStringList rows(list.RowCount());
  for (int row = 0; row < list.RowCount(); ++row) {
    for (int column = 0; column < list.model()->columnCount(); ++column) rows[row] += list.CellText(row, column) + '|';
  }
  return rows;
}

class SimulationWave : public HalvardViews {
 protected:
  void Mix(std::function<void(QDialog&)> step) {
    dialogs_.Then(std::move(step));
    program_->SourceGrid().Choose("wave", "Mix");
  }
  std::vector<CBasicWave> Signals(int channel) { return Hub().demo_source().waves(channel).waves(); }
};

TEST_F(SimulationWave, ComposesTheChosenChannelAndCancelChangesNothing) {
  program_->SourceGrid().Choose("Channel Select", "CH2");
  Mix([](QDialog& dialog) { Click(dialog, "Cancle"); });
  EXPECT_EQ(program_->SourceGrid().Text("wave"), "Sine");
  EXPECT_TRUE(program_->SourceGrid().Shows("Peak"));

  Mix([](QDialog& dialog) {
    Choose(List(dialog, "Wave"), "Square");
    Type(Edit(dialog, "Frequency(Hz)"), "200");
    Type(Edit(dialog, "Peak"), "5000");
    Type(Edit(dialog, "Initial Phase"), "-90");
    Type(Edit(dialog, "Attenuation(dB)"), "10");
    Choose(List(dialog, "Synthesis method"), "Subtract");
    Click(dialog, "Add");
    EXPECT_THAT(Rows(dialog), ElementsAre("Sine|2000|1000|0|0.00||", "Square|200|5000|-90|10.00|Sbu|"));
    Click(dialog, "OK");
  });
  EXPECT_EQ(Signals(kChannel1).size(), 1U);
  program_->SourceGrid().ClickBox("CH2");
  EXPECT_TRUE(PeakReaches(First(), "CH2", 1.5));

  const std::vector<CBasicWave> composed = Signals(kChannel2);
  const auto remove_first = [](QDialog& dialog, const QString& button) {
    Click(dialog, "Remove");
    EXPECT_EQ(Rows(dialog).size(), 2);
    Find<CClrListCtrl>(dialog).SelectRow(0);
    Click(dialog, "Remove");
    Click(dialog, button);
  };
  Mix([&](QDialog& dialog) { remove_first(dialog, "Cancle"); });
  EXPECT_EQ(Signals(kChannel2), composed);
  EXPECT_EQ(program_->SourceGrid().Text("wave"), "Mix");
  Mix([&](QDialog& dialog) { remove_first(dialog, "OK"); });
  EXPECT_THAT(Signals(kChannel2),
              ElementsAre(FieldsAre(DemoShape::kSquare, 5000, 200, -90, CombineMode::kSubtract, 10, 0.5, _)));
}

TEST_F(SimulationWave, RefusesWhatCannotBeSynthesised) {
  Mix([&](QDialog& dialog) {
    const auto complaint = [&](const QString& field, const QString& text) {
      Type(Edit(dialog, field), text, Qt::Key_Shift);
      Click(dialog, "Add");
      return dialogs_.TakeMessages().join('\n');
    };
    EXPECT_EQ(complaint("Frequency(Hz)", "500000"), "");
    EXPECT_EQ(complaint("Frequency(Hz)", "500001"), "frequency shoule lease than half of the sample!");
    EXPECT_EQ(Edit(dialog, "Frequency(Hz)").text(), "500000");
    EXPECT_NE(complaint("Frequency(Hz)", "0"), "");
    EXPECT_NE(complaint("Initial Phase", "181"), "");
    Choose(List(dialog, "Wave"), "Mix");
    EXPECT_NE(complaint("Peak", "1"), "");
    EXPECT_EQ(Rows(dialog).size(), 2);
  });
}

}  // namespace
}  // namespace korvane::halvard
