#include <gmock/gmock.h>

#include <QComboBox>
#include <QPushButton>

#include "Lumet/views/spectrum_channel_group.h"
#include "panes/controls/digit_edit.h"
#include "tests/Lumet/program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::lumet {
namespace {

using namespace test;

class Views : public testing::Test {
 protected:
  void SetUp() override {
    program_.Plug("Ombe210B");
    Click(program_.Scope().channel_button(1));
    Click(program_.Scope().channel_button(2));
  }

  LumetProgram program_;
};

TEST_F(Views, TheSpectrumIsSetFromItsBlockAndItsMenusAndSavedAsATable) {
  CSpectrumDispView& spectrum = program_.Spectrum();
  program_.Frame().ActivateView(&spectrum);
  const WaveMng& store = *spectrum.spectrum_plot().wave_mng();
  Trigger(program_.Frame(), "fft1_turn_on");
  ASSERT_TRUE(WaitFor([&] { return store.GetTrackLength("FFT1") > 0; }));
  EXPECT_TRUE(spectrum.channel(FftTrace::kFft1).power().isChecked()) << "the block follows the menu";
  EXPECT_TRUE(WaitFor([&] {
    return spectrum.spectrum_plot().time_axis().GetEnd() == store.GetTrackSampleRate("FFT1") / 2.0;
  })) << "the whole spectrum, up to half the rate";

  Trigger(program_.Frame(), "fft1_length_9");
  EXPECT_EQ(spectrum.channel(FftTrace::kFft1).length().currentText(), "4096");
  EXPECT_TRUE(WaitFor([&] { return store.GetTrackLength("FFT1") == 2048; }));
  Trigger(program_.Frame(), "fft1_window_15");
  SpectrumChannelGroup& fft1 = spectrum.channel(FftTrace::kFft1);
  EXPECT_TRUE(fft1.parameter().isEnabled());
  EXPECT_DOUBLE_EQ(fft1.parameter().GetValue(), 2.5) << "kaiser's own";
  Trigger(program_.Frame(), "spectrum_zoom_3");
  EXPECT_EQ(spectrum.zoom_knob().value(), 3);
  EXPECT_DOUBLE_EQ(spectrum.spectrum_plot().GetZoom(), 1.0 / 8);
  Trigger(program_.Frame(), "spectrum_log_axis");
  EXPECT_TRUE(spectrum.spectrum_plot().IsLogFrequencyAxis());

  // The changes above start the spectrum afresh, and a table needs one to be there.
  ASSERT_TRUE(WaitFor([&] { return store.GetTrackLength("FFT1") > 0; }));
  TempFolder folder;
  DialogScript dialogs;
  dialogs.ChooseFile(folder / "spectrum.CSV", "csv");
  Trigger(program_.Frame(), "save");
  const std::string table = Contents(folder / "spectrum.CSV");
  ASSERT_FALSE(table.empty());
  EXPECT_THAT(table, testing::Not(testing::HasSubstr("BM"))) << "a table, not a picture";
}

TEST_F(Views, TheSpectrumFollowsANewRateAndBringsItsCentreBackIntoIt) {
  CSpectrumDispView& spectrum = program_.Spectrum();
  const WaveMng& store = *spectrum.spectrum_plot().wave_mng();
  spectrum.channel(FftTrace::kFft1).SetPower(true);
  ASSERT_TRUE(WaitFor([&] { return store.GetTrackLength("FFT1") > 0; }));
  const std::uint64_t first_rate = store.GetTrackSampleRate("FFT1");
  ASSERT_TRUE(WaitFor([&] { return spectrum.spectrum_plot().GetSpan() == first_rate / 2.0; }));
  spectrum.spectrum_plot().SetCentre(first_rate * 0.45);

  COscDispView& scope = program_.Scope();
  Wheel(scope.time_knob(), scope.time_knob().rect().center(), 10);
  ASSERT_TRUE(WaitFor([&] {
    const std::uint64_t rate = store.GetTrackSampleRate("FFT1");
    return rate != 0 && rate < first_rate && spectrum.spectrum_plot().GetSpan() == rate / 2.0;
  })) << "the span follows the board's slower rate";
  const double half = store.GetTrackSampleRate("FFT1") / 2.0;
  EXPECT_GE(spectrum.spectrum_plot().GetCentre(), 0);
  EXPECT_LE(spectrum.spectrum_plot().GetCentre(), half) << "no window beyond the spectrum";
}

TEST_F(Views, TheFigureShowsWhileDispIsOnWithItsLengthAndScalesFromKnobsAndMenus) {
  CLisaruDispView& figure = program_.Lissajous();
  program_.Frame().ActivateView(&figure);
  EXPECT_EQ(figure.lisaru_plot().wave_mng(), nullptr) << "nothing until Disp";
  Trigger(program_.Frame(), "lisaru_display");
  EXPECT_TRUE(figure.display_button().isChecked());
  ASSERT_NE(figure.lisaru_plot().wave_mng(), nullptr);
  figure.length_edit().SetValue(1000);
  emit figure.length_edit().Changed();
  EXPECT_TRUE(WaitFor([&] { return figure.lisaru_plot().wave_mng()->GetTrackLength("Lisr") == 1000; }));

  Trigger(program_.Frame(), "lisaru_x_7");
  EXPECT_DOUBLE_EQ(figure.lisaru_plot().time_axis().GetPerDivision(), 2);
  EXPECT_EQ(figure.x_knob().value(), 7);
  Wheel(figure.y_knob(), figure.y_knob().rect().center(), -1);
  EXPECT_DOUBLE_EQ(figure.lisaru_plot().GetTraceScale("Lisr"), 1);

  TempFolder folder;
  DialogScript dialogs;
  dialogs.ChooseFile(folder / "figure.BMP");
  Trigger(program_.Frame(), "save");
  EXPECT_EQ(Contents(folder / "figure.BMP").substr(0, 2), "BM");
  dialogs.ChooseFile(folder / "figure.png");
  Trigger(program_.Frame(), "save");
  EXPECT_FALSE(std::filesystem::exists(folder / "figure.png")) << "pictures are bitmaps here";
  EXPECT_EQ(Contents(folder / "figure.png.bmp").substr(0, 2), "BM") << "under the name with the filter's suffix";
}

}  // namespace
}  // namespace korvane::lumet
