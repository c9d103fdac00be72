#include <QGroupBox>
#include <QSlider>
#include <array>

#include "scopeui/generator_dialog.h"
#include "tests/Halvard/views/views_fixture.h"
#include "tests/support/qt/forms.h"

namespace korvane::halvard {
namespace {

using namespace test;
using testing::ElementsAre;

class GeneratorDialog : public HalvardViews {
 protected:
  GeneratorDialog() { Trigger(Frame(), "generator"); }

  CHsfDialog& Dialog() { return Find<CHsfDialog>(Frame()); }
  QWidget& Wave() { return Find<QGroupBox>(Dialog(), "Wave"); }
  QWidget& Sweep() { return Find<QGroupBox>(Dialog(), "Sweep"); }
  QWidget& Level(const QString& name) { return Find<QWidget>(Dialog(), name); }
  QAbstractButton& Box(const QString& text) { return FindButton(Dialog(), text); }

  simulator::Board& Plug(std::string_view model) {
    simulator::Board& board = program_->Bench().Plug(model);
    EXPECT_TRUE(WaitFor([&] { return Box("Output").isEnabled() && !board.IsOpen(); }));
    return board;
  }
};

TEST_F(GeneratorDialog, TheCommandShowsAndHidesItAndWithoutABoardNothingIsEnabled) {
  EXPECT_TRUE(Command("generator").isChecked());
  for (const QWidget* field : Dialog().findChildren<QLineEdit*>()) EXPECT_FALSE(field->isEnabled());
  EXPECT_FALSE(Box("Output").isEnabled() || Box("Sweep").isEnabled());
  for (const QString name : {"Amplitude", "Bias"}) {
    EXPECT_FALSE(Find<QSlider>(Level(name)).isEnabled() || FindButton(Level(name), "Up").isEnabled());
    EXPECT_TRUE(List(Level(name)).isEnabled()) << "only the slider and its arrows wait for a board";
  }
  const QSlider& amplitude = Find<QSlider>(Level("Amplitude"));
  EXPECT_THAT((std::array{amplitude.minimum(), amplitude.maximum(), amplitude.value()}), ElementsAre(1428, 2668, 2040));
  Trigger(Frame(), "generator");
  EXPECT_FALSE(Dialog().isVisible());
  Trigger(Frame(), "generator");
  QTest::keyClick(&Dialog(), Qt::Key_Escape);
  EXPECT_FALSE(Command("generator").isChecked());
}

TEST_F(GeneratorDialog, OutputFollowsWaveFrequencyAndDutyWithinTheBoardsLimits) {
  simulator::Board& board = Plug("Ombe210B");
  const auto outputs = [&](simulator::Shape shape, double hz) {
    return WaitFor([&] {
      const simulator::GeneratorState now = board.Generator();
      return now.running && now.output.shape == shape && now.output.frequency_hz == hz;
    });
  };
  EXPECT_FALSE(Edit(Wave(), "Duty(%)").isEnabled() || Find<QSlider>(Level("Amplitude")).isEnabled() ||
               Find<QSlider>(Level("Bias")).isEnabled());
  Type(Edit(Wave(), "Freq(Hz)"), "99000000");
  EXPECT_EQ(Edit(Wave(), "Freq(Hz)").text().toDouble(), 10e6);
  Click(Box("Output"));
  EXPECT_TRUE(outputs(simulator::Shape::kSine, 10e6));
  EXPECT_FALSE(Box("Sweep").isEnabled() || List(Sweep()).isEnabled());

  Choose(List(Wave()), "Square");
  EXPECT_EQ(Edit(Wave(), "Freq(Hz)").text().toDouble(), 1e6);
  EXPECT_TRUE(outputs(simulator::Shape::kSquare, 1e6));
  Type(Edit(Wave(), "Duty(%)"), "25");
  Type(Edit(Wave(), "Duty(%)"), "100", Qt::Key_Return);
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("Enter a whole number between 1 and 99."));
  Type(Edit(Wave(), "Freq(Hz)"), "2500");
  EXPECT_TRUE(outputs(simulator::Shape::kSquare, 2500));
  EXPECT_DOUBLE_EQ(board.Generator().output.duty, 0.25);

  Click(Box("Output"));
  EXPECT_TRUE(WaitFor([&] { return !board.Generator().running; }));
  EXPECT_TRUE(Box("Sweep").isEnabled());
}

TEST_F(GeneratorDialog, SweepsUntilUnpluggedAndKeepsTheBoardsValuesOverARestart) {
  const auto bench = std::make_shared<simulator::Bench>();
  program_.emplace(bench);
  Trigger(Frame(), "generator");
  simulator::Board& board = Plug("Ombe210B");
  Choose(List(Wave()), "Square");
  Choose(List(Sweep()), "Triangular");
  Type(Edit(Sweep(), "Start Freq(Hz)"), "200");
  Type(Edit(Sweep(), "Stop Freq(Hz)"), "9000");
  Type(Edit(Sweep(), "Freq Step(Hz)"), "50");
  Type(Edit(Sweep(), "Time Step(100ms X)"), "3");
  Click(Box("Sweep"));
  ASSERT_TRUE(WaitFor([&] { return board.Generator().sweeping; }));
  EXPECT_THAT(board.Generator().sweep, testing::FieldsAre(200, 9000, 50, testing::DoubleEq(0.3)));
  EXPECT_EQ(board.Generator().output.shape, simulator::Shape::kTriangle);
  EXPECT_FALSE(Box("Output").isEnabled() || List(Wave()).isEnabled());

  board.Unplug();
  ASSERT_TRUE(WaitFor([&] { return !Box("Sweep").isEnabled(); }));
  EXPECT_FALSE(Box("Sweep").isChecked());
  EXPECT_EQ(List(Sweep()).currentText(), "Triangular") << "the board's values stay on view";
  EXPECT_EQ(Edit(Sweep(), "Stop Freq(Hz)").text(), "9000");

  program_.emplace(bench);
  board.Plug();
  Trigger(Frame(), "generator");
  ASSERT_TRUE(WaitFor([&] { return Box("Output").isEnabled(); }));
  EXPECT_EQ(List(Wave()).currentText(), "Square");
  EXPECT_TRUE(Edit(Wave(), "Duty(%)").isEnabled());
  EXPECT_EQ(List(Sweep()).currentText(), "Triangular");
  EXPECT_EQ(Edit(Sweep(), "Stop Freq(Hz)").text(), "9000");

  Click(Box("Output"));
  ASSERT_TRUE(WaitFor([&] { return board.Generator().running; }));
  program_.reset();
  EXPECT_FALSE(board.Generator().running);
}

TEST_F(GeneratorDialog, AmplitudeAndBiasStepToTheEndsOfTheirRanges) {
  simulator::Board& board = Plug("Ombe205X");
  const BasicHsfUsbWave& source = *program_->App().Generator().source();
  Click(Box("Output"));
  const int amplitude = source.GetZoom();
  Click(Level("Amplitude"), "Up");
  EXPECT_EQ(source.GetZoom(), amplitude + 10);

  QTest::keyClick(&Find<QSlider>(Level("Bias")), Qt::Key_End);
  Click(Level("Bias"), "Down");
  EXPECT_EQ(source.GetBias(), 4085);
  Choose(List(Level("Bias")), "50");
  Click(Level("Bias"), "Up");
  EXPECT_EQ(source.GetBias(), 4095);
  EXPECT_TRUE(WaitFor([&] { return board.Generator().output.offset_volts > 1; }));
}

TEST_F(GeneratorDialog, ABusyBoardClearsTheTickAndSaysSo) {
  Plug("Ombe210B").SetHeld(true);
  for (const QString mode : {"Output", "Sweep"}) {
    Click(Box(mode));
    EXPECT_THAT(dialogs_.TakeMessages(),
                ElementsAre("Open the device failed, please check whether the other software using the device!"));
    EXPECT_FALSE(Box(mode).isChecked());
  }
}

}  // namespace
}  // namespace korvane::halvard
