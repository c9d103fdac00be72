#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>

#include "device/stored_values.h"
#include "panes/controls/color_button.h"
#include "panes/qt_text.h"
#include "tests/Halvard/views/views_fixture.h"
#include "tests/support/qt/forms.h"

namespace korvane::halvard {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

QWidget& ShownPage(const QDialog& sheet) { return *Find<QStackedWidget>(sheet).currentWidget(); }

QWidget& TurnTo(const QDialog& sheet, const QString& title) {
  auto& list = Find<QListWidget>(sheet);
  const QRect item = list.visualItemRect(list.findItems(title, Qt::MatchExactly).value(0));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, item.center());
  return ShownPage(sheet);
}

class Sheets : public HalvardViews {
 protected:
  void Run(const QString& command, std::function<void(QDialog&)> step) {
    dialogs_.Then(std::move(step));
    Trigger(Frame(), command);
  }
  const MeasureDisplay& Display() { return Hub().views().GetDisplay(); }
  PlotClrMng& Colors() { return program_->App().Colors(); }
};

TEST_F(Sheets, MeasureHasSixPagesAndChangesOnlyWhatWasTickedInAllViews) {
  CSbqBoxingView& second = Open<CSbqBoxingView>("wave_view");
  QApplication::processEvents();
  const auto plot_heights = [&] {
    return std::pair(First().plot().area().rect.height(), second.plot().area().rect.height());
  };
  const auto before = plot_heights();
  MeasureDisplay expected = Display();
  Run("measure", [](QDialog& sheet) { Click(TurnTo(sheet, "CH1"), "Rms"); });
  EXPECT_EQ(Display(), expected);

  Run("measure", [](QDialog& sheet) {
    EXPECT_EQ(Find<QListWidget>(sheet).count(), 6);
    Click(TurnTo(sheet, "Oscilloscope"), "Frequence");
    Click(TurnTo(sheet, "Math"), "Frequence");
    Click(TurnTo(sheet, "FFT2"), "THD(%)");
    for (QCheckBox* box : TurnTo(sheet, "CH2").findChildren<QCheckBox*>()) {
      if (!box->isChecked()) Click(*box);
    }
    Click(sheet, "OK");
  });
  expected.switches.hard_freq = false;
  expected.waves[WaveTrace::kMath][Reading::kFrequency] = false;
  expected.spectra[FftTrace::kFft2][FftFigure::kThdPercent] = true;
  expected.waves[WaveTrace::kCh2].shown.fill(true);
  EXPECT_EQ(Display(), expected);
  EXPECT_LT(plot_heights().first, before.first);
  EXPECT_LT(plot_heights().second, before.second);
  Restart();
  EXPECT_EQ(Display(), expected);
}

TEST_F(Sheets, ATypedFolderIsTakenAndOneThatCannotBeMadeIsRefused) {
  const std::filesystem::path before = program_->App().FileCenter().GetDirectory();
  Run("option", [&](QDialog& sheet) {
    EXPECT_EQ(Find<QListWidget>(sheet).count(), 3);
    auto& path = Find<QLineEdit>(ShownPage(sheet));
    for (const QString& bad : {QString(), QString("somewhere"), PathText(folder_.Write("file", "") / "below")}) {
      Type(path, bad);
      Click(sheet, "OK");
      EXPECT_EQ(dialogs_.TakeMessages().size(), 1);
      EXPECT_EQ(program_->App().FileCenter().GetDirectory(), before);
    }
    Type(path, PathText(folder_ / "new bench/"));
    Click(sheet, "Multiple software start");
    Click(sheet, "OK");
  });
  EXPECT_EQ(Hub().wave_files().GetMainDirectory(), folder_ / "new bench/Oscilloscope");
  Restart();
  EXPECT_EQ(program_->App().FileCenter().GetDirectory(), folder_ / "new bench");
  EXPECT_TRUE(program_->App().AllowsMultipleStart());
}

TEST_F(Sheets, ParametersAreCheckedWhenEditingEndsAndTwoLengthsLastForTheRunOnly) {
  const CalculationSettings defaults = Hub().calculation().settings();
  Run("option", [&](QDialog& sheet) {
    QWidget& page = TurnTo(sheet, "Oscilloscope Parameter");
    Type(Edit(page, "Interpolation Data Total Length"), "81920");
    Type(Edit(page, "Interpolation Start Count"), "7");
    Type(Edit(page, "Filter Process Data Max Length"), "2048");
    Type(Edit(page, "Minimum amplitude(ADC)"), "9");
    Type(Edit(page, "Minimum amplitude(V)"), "0.125");
    Click(page, "Enhancement Algorithm");
    Click(page, "Setting Memory");
    EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());

    QLineEdit& sensitivity = Edit(page, "Normal Sensitivity(0.1~0.9)");
    Type(sensitivity, "0.95", Qt::Key_Shift);
    Click(sheet, "OK");
    Type(sensitivity, "0.95", Qt::Key_Shift);
    EXPECT_EQ(&TurnTo(sheet, "Color Setting"), &page);
    EXPECT_EQ(dialogs_.TakeMessages(), QStringList(2, "Enter a number between 0.1 and 0.9."));
    EXPECT_EQ(Hub().GetMeasureSettings(), defaults.measure);
    Type(sensitivity, "0.5", Qt::Key_Return);
  });
  const MeasureSettings measure{false, 0.5, 9, 0.125};
  EXPECT_EQ(Hub().demo_source().measure_settings(), measure);
  EXPECT_EQ(Hub().calculation().settings().interpolation.sample_limit, 81920U);
  EXPECT_EQ(Hub().calculation().settings().filter_length_limit, 2048U);

  Restart();
  const CalculationSettings kept = Hub().calculation().settings();
  EXPECT_EQ(kept.measure, measure);
  EXPECT_EQ(kept.interpolation.start_count, 7);
  EXPECT_EQ(kept.interpolation.sample_limit, defaults.interpolation.sample_limit);
  EXPECT_EQ(kept.filter_length_limit, defaults.filter_length_limit);
  EXPECT_FALSE(IsSettingMemoryOn(Hub().settings()));
}

TEST_F(Sheets, ColoursPreviewAtOnceAndCancelUndoesThem) {
  const PlotClrSet screen = PlotClrSet::Screen();
  const auto shown = [&] { return First().plot().GetTraceColor("CH2"); };
  Run("color_setting", [&](QDialog& sheet) {
    auto& button = Find<ColorButton>(ShownPage(sheet), "CH2/FFT2/Phase");
    Click(*button.menu(), "#ff8000");
    EXPECT_EQ(shown(), QColor(0xFF8000));
    Trigger(button, "Default");
    EXPECT_EQ(shown(), screen[PlotColor::kCh2Line]);
    Click(sheet, "Print(Default)");
    EXPECT_EQ(shown(), PlotClrSet::Print()[PlotColor::kCh2Line]);
    EXPECT_EQ(button.Color(), shown());
    Click(sheet, "Cancel");
  });
  EXPECT_EQ(shown(), screen[PlotColor::kCh2Line]);
  EXPECT_EQ(First().plot().colors().background, screen[PlotColor::kBackground]);
  EXPECT_EQ(Colors().current(), screen);

  Run("color_setting", [](QDialog& sheet) {
    Click(sheet, "Print(Default)");
    Click(sheet, "OK");
  });
  Restart();
  EXPECT_EQ(Colors().current(), PlotClrSet::Print());
}

}  // namespace
}  // namespace korvane::halvard
