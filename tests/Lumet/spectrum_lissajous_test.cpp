#include <fmt/format.h>
#include <gmock/gmock.h>

#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "Lumet/views/spectrum_channel_group.h"
#include "numeric/window/window.h"
#include "panes/controls/digit_edit.h"
#include "panes/qt_text.h"
#include "tests/Lumet/program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::lumet {
namespace {

using namespace test;

/// The values of a spectrum track, all of one frame.
std::vector<double> Values(const WaveMng& store, std::string_view name) {
  std::vector<double> values;
  store.WithWholeFrame([&] {
    values.resize(store.GetTrackLength(name));
    values.resize(store.ReadTrackBlock(name, values, 0));
  });
  return values;
}

/// The frequency of the largest bin above DC, or nothing while the track is not there.
std::optional<double> PeakHz(const WaveMng& store, std::string_view name) {
  const std::vector<double> values = Values(store, name);
  const std::uint64_t rate = store.GetTrackSampleRate(name);
  if (values.size() < 2 || rate == 0) return std::nullopt;
  const auto peak = std::max_element(values.begin() + 1, values.end());
  return static_cast<double>(peak - values.begin()) * static_cast<double>(rate) / 2 /
         static_cast<double>(values.size());
}

class Views : public testing::Test {
 protected:
  void SetUp() override {
    program_.Plug("Ombe210B");
    Click(program_.Scope().channel_button(1));
    Click(program_.Scope().channel_button(2));
  }

  /// FFT1 on, at 1 ms/div: the board's 1 kHz sine lies well inside the spectrum.
  void ShowFft1OfASlowerRate() {
    COscDispView& scope = program_.Scope();
    Wheel(scope.time_knob(), scope.time_knob().rect().center(), 9);
    CSpectrumDispView& spectrum = program_.Spectrum();
    program_.Frame().ActivateView(&spectrum);
    Trigger(program_.Frame(), "fft1_turn_on");
    const WaveMng& store = *spectrum.spectrum_plot().wave_mng();
    ASSERT_TRUE(WaitFor([&] {
      const std::uint64_t rate = store.GetTrackSampleRate("FFT1");
      return rate != 0 && rate <= 200'000;
    }));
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
  // Rows one bin apart, in hertz.
  const std::size_t second_row = table.find('\n') + 1;
  ASSERT_NE(second_row, 0U);
  const double bin_hz = static_cast<double>(store.GetTrackSampleRate("FFT1")) / 2 / 2048;
  EXPECT_EQ(table.substr(second_row, table.find(',', second_row) - second_row), fmt::format("{:.6f}", bin_hz));
}

TEST_F(Views, TheSpectrumFollowsANewRateAndBringsItsCentreBackIntoIt) {
  CSpectrumDispView& spectrum = program_.Spectrum();
  const WaveMng& store = *spectrum.spectrum_plot().wave_mng();
  spectrum.channel(FftTrace::kFft1).SetPower(true);
  ASSERT_TRUE(WaitFor([&] { return store.GetTrackLength("FFT1") > 0; }));
  const std::uint64_t first_rate = store.GetTrackSampleRate("FFT1");
  ASSERT_TRUE(WaitFor([&] { return spectrum.spectrum_plot().GetSpan() == first_rate / 2.0; }));
  spectrum.spectrum_plot().SetCentre(static_cast<double>(first_rate) * 0.45);

  COscDispView& scope = program_.Scope();
  Wheel(scope.time_knob(), scope.time_knob().rect().center(), 10);
  ASSERT_TRUE(WaitFor([&] {
    const std::uint64_t rate = store.GetTrackSampleRate("FFT1");
    return rate != 0 && rate < first_rate && spectrum.spectrum_plot().GetSpan() == rate / 2.0;
  })) << "the span follows the board's slower rate";
  const double half = static_cast<double>(store.GetTrackSampleRate("FFT1")) / 2;
  EXPECT_GE(spectrum.spectrum_plot().GetCentre(), 0);
  EXPECT_LE(spectrum.spectrum_plot().GetCentre(), half) << "no window beyond the spectrum";
}

TEST_F(Views, TheFigureShowsWhileDispIsOnWithItsLengthAndScalesFromKnobsAndMenus) {
  CLisaruDispView& figure = program_.Lissajous();
  program_.Frame().ActivateView(&figure);
  EXPECT_EQ(figure.lisaru_plot().wave_mng(), nullptr) << "nothing until Disp";
  EXPECT_EQ(figure.lisaru_plot().GetCursor1Alias(), "Lisr") << "the cursors measure the figure";
  EXPECT_EQ(figure.lisaru_plot().GetCursor2Alias(), "Lisr");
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

TEST_F(Views, EveryLengthAndWindowOfTheMenusGivesAFiniteSpectrumWithTheToneInPlace) {
  CSpectrumDispView& spectrum = program_.Spectrum();
  const WaveMng& store = *spectrum.spectrum_plot().wave_mng();
  ASSERT_NO_FATAL_FAILURE(ShowFft1OfASlowerRate());
  const double bin_hz = static_cast<double>(store.GetTrackSampleRate("FFT1")) / 4096;

  const auto finite = [](const std::vector<double>& values) {
    return !values.empty() && std::ranges::all_of(values, [](double v) { return std::isfinite(v); });
  };
  SpectrumChannelGroup& fft1 = spectrum.channel(FftTrace::kFft1);
  for (int i = 0; i < 18; ++i) {
    const std::size_t length = std::size_t{8} << i;
    Trigger(program_.Frame(), QString("fft1_length_%1").arg(i));
    EXPECT_EQ(fft1.length().currentText(), QString::number(length));
    ASSERT_TRUE(WaitFor([&] { return store.GetTrackLength("FFT1") == length / 2; })) << length;
    EXPECT_TRUE(finite(Values(store, "FFT1"))) << length;
  }
  Trigger(program_.Frame(), "fft1_length_9");
  for (int i = 0; i < kWindowTypeCount; ++i) {
    const auto window = static_cast<WindowType>(i);
    Trigger(program_.Frame(), QString("fft1_window_%1").arg(i));
    EXPECT_EQ(fft1.window().currentText(), ToQString(WindowName(window)));
    EXPECT_EQ(fft1.parameter().isEnabled(), WindowHasParameter(window)) << WindowName(window);
    // Taking the old track away is part of the change, so the next one is of this window.
    ASSERT_TRUE(WaitFor([&] { return store.GetTrackLength("FFT1") == 2048; })) << WindowName(window);
    EXPECT_TRUE(finite(Values(store, "FFT1"))) << WindowName(window);
    EXPECT_NEAR(PeakHz(store, "FFT1").value_or(0), 1000, 2 * bin_hz) << WindowName(window);
  }
}

TEST_F(Views, PhaseOnOneBlockShowsPhasesBesideTheOtherBlocksMagnitudesOfTheSameSettings) {
  CSpectrumDispView& spectrum = program_.Spectrum();
  const WaveMng& store = *spectrum.spectrum_plot().wave_mng();
  ASSERT_NO_FATAL_FAILURE(ShowFft1OfASlowerRate());
  Trigger(program_.Frame(), "fft2_turn_on");
  Trigger(program_.Frame(), "fft2_style_1");
  SpectrumChannelGroup& fft2 = spectrum.channel(FftTrace::kFft2);
  ASSERT_EQ(fft2.unit().count(), 2);
  EXPECT_EQ(fft2.unit().itemText(0), "Degrees");
  EXPECT_EQ(fft2.unit().itemText(1), "Radians");

  const auto range_of = [&](const char* name) {
    const std::vector<double> values = Values(store, name);
    const auto [low, high] = std::ranges::minmax(values.empty() ? std::vector<double>{0} : values);
    return std::pair{low, high};
  };
  for (const auto& [index, limit] : {std::pair{0, 180.0}, {1, std::numbers::pi}}) {
    Trigger(program_.Frame(), QString("fft2_unit_%1").arg(index));
    // One join of the two blocks computes the phases of both.
    ASSERT_TRUE(WaitFor([&] {
      const auto [low, high] = range_of("FFT2");
      return store.GetTrackLength("FFT2") > 0 && (low != 0 || high != 0);
    })) << "phases computed, in "
        << index;
    const auto [low, high] = range_of("FFT2");
    EXPECT_GE(low, -limit);
    EXPECT_LE(high, limit);
    EXPECT_GT(std::max(-low, high), limit / 10) << "angles of the unit " << index;
  }
  EXPECT_GE(range_of("FFT1").first, 0) << "the other block still shows magnitudes";
  EXPECT_NEAR(PeakHz(store, "FFT1").value_or(0), 1000, 50) << store.GetTrackSampleRate("FFT1");
}

}  // namespace
}  // namespace korvane::lumet
