#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <numeric>

#include "Halvard/app/commands.h"
#include "Halvard/views/basic_view.h"
#include "dsp/filter/iir_filter.h"
#include "tests/Halvard/program.h"
#include "tests/panes/file_pane_user.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {

/// The running program, with two known sines to analyse.
class AnalysisFixture : public testing::Test {
 protected:
  static constexpr int kRateHz = 81920;
  static constexpr std::size_t kFrameLength = 8192;
  static constexpr double kCh1Rms = 1 / std::numbers::sqrt2;  ///< At 1000 Hz.
  static constexpr double kCh2Rms = 2 / std::numbers::sqrt2;  ///< At 2000 Hz.

  void StartDemo() {
    CSbqYanshiWave& demo = hub_.demo_source();
    demo.SetSampleRate(kRateHz);
    demo.SetSamplesPerFrame(kFrameLength);
    demo.SetPeriod(std::chrono::milliseconds(10));
    SetSine(kChannel1, 1000, 1000);
    SetSine(kChannel2, 2000, 2000);
    demo.StartChannel(kChannel1);
    demo.StartChannel(kChannel2);
  }

  void StopDemo() {
    hub_.demo_source().StopChannel(kChannel1);
    hub_.demo_source().StopChannel(kChannel2);
    hub_.calculation().Flush();
  }

  void SetSine(int channel, int peak_mv, std::uint32_t hz) {
    hub_.demo_source().waves(channel).SetWaves({{.amplitude_mv = peak_mv, .frequency_hz = hz}});
  }

  halvard::CSbqBasicView& Open(CommandId kind) {
    return dynamic_cast<halvard::CSbqBasicView&>(*program_.Frame().OpenView(ToQString(kind)));
  }

  FilePaneUser FilePane(const QString& title) {
    auto& pane = dynamic_cast<CAbsFileProperty&>(program_.Pane(title));
    QApplication::processEvents();
    return FilePaneUser(pane);
  }

  void RefreshFilters() {
    Trigger(program_.Pane("Filter"), "Refresh");
    EXPECT_THAT(dialogs_.TakeMessages(), testing::ElementsAre("Directory file reloaded successfully"));
  }

  std::filesystem::path FilterFile(const std::string& name) { return hub_.filter_files().GetMainDirectory() / name; }

  /// The low-pass stops both sines, the high-pass lets them through.
  static void WriteFilter(const std::filesystem::path& path, BandType band) {
    CIirFilter filter;
    filter.Draft() = {.band = band, .sample_rate = kRateHz, .edge1_hz = 100, .edge3_hz = 200, .order = 4};
    ASSERT_TRUE(filter.Design());
    ASSERT_TRUE(filter.SaveFile(path));
  }

  static const WaveMng& Store(const halvard::CSbqBasicView& view) { return *view.plot().wave_mng(); }

  static std::vector<double> Trace(const halvard::CSbqBasicView& view, std::string_view name) {
    const auto lock = Store(view).Lock();
    std::vector<double> values(Store(view).GetTrackLength(name));
    values.resize(Store(view).ReadTrackBlock(name, values, 0));
    return values;
  }

  /// Waits until the second half of a trace, where a filter has settled, has this RMS value.
  [[nodiscard]] static bool ShowsRms(const halvard::CSbqBasicView& view, std::string_view name, double volts) {
    return WaitFor([&] {
      const std::vector<double> values = Trace(view, name);
      const auto half = std::span(values).last(values.size() / 2);
      const double energy = std::inner_product(half.begin(), half.end(), half.begin(), 0.0);
      return std::abs(std::sqrt(energy / static_cast<double>(half.size())) - volts) < 0.02;
    });
  }

  TempFolder elsewhere_;
  DialogScript dialogs_;
  HalvardProgram program_;
  halvard::SbqMngCenter& hub_ = program_.Hub();
};

}  // namespace korvane::test
