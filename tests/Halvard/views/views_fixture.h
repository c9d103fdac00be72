#pragma once

#include <gmock/gmock.h>

#include <optional>

#include "Halvard/views/waveform_view.h"
#include "tests/Halvard/program.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {

/// The running program with its first two windows. The demo channels carry sines of 1 kHz and 0.3 V, and of 2 kHz and
/// 1 V, in frames of 10 ms.
class HalvardViews : public testing::Test {
 protected:
  HalvardViews() { Restart(); }

  void Restart() {
    program_.reset();
    program_.emplace();
    CSbqYanshiWave& demo = Hub().demo_source();
    demo.SetSampleRate(1'000'000);
    demo.SetPeriod(std::chrono::milliseconds(10));
    demo.waves(kChannel1).SetWaves({{.amplitude_mv = 300, .frequency_hz = 1000}});
    demo.waves(kChannel2).SetWaves({{.amplitude_mv = 1000, .frequency_hz = 2000}});
  }

  halvard::SbqMngCenter& Hub() { return program_->Hub(); }
  halvard::CMainFrame& Frame() { return program_->Frame(); }
  template <typename View = halvard::CSbqBoxingView>
  View& First() {
    return *Frame().Views<View>().at(0);
  }
  template <typename View>
  View& Open(const QString& command) {
    Trigger(Frame(), command);
    return dynamic_cast<View&>(*Frame().ActiveView());
  }
  void Close(QWidget& view) {
    const QPointer<QWidget> closed(&view);
    view.parentWidget()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closed);
  }

  QAction& Command(const QString& text) {
    Frame().UpdateActions();
    return FindAction(Frame(), text);
  }

  static const WaveMng& Store(const halvard::CSbqBasicView& view) { return *view.plot().wave_mng(); }
  /// Waits for exactly these tracks, and until the plot has heard of them.
  bool Shows(const halvard::CSbqBasicView& view, const std::vector<std::string>& tracks) {
    const bool shown = WaitFor([&] { return Store(view).GetTrackNames() == tracks; });
    Settle();
    return shown;
  }
  void Settle() {
    Hub().calculation().Flush();
    QApplication::processEvents();
  }
  /// The highest value of a track; 0 without one.
  static double Peak(const halvard::CSbqBasicView& view, std::string_view track) {
    std::vector<double> values(std::max<std::size_t>(Store(view).GetTrackLength(track), 1));
    Store(view).ReadTrackBlock(track, values, 0);
    return std::ranges::max(values);
  }
  static bool PeakReaches(const halvard::CSbqBasicView& view, std::string_view track, double value) {
    return WaitFor([&] { return std::abs(Peak(view, track) - value) < 0.03 * value; });
  }

  void StartDemo() {
    for (const int channel : {kChannel1, kChannel2}) Hub().demo_source().StartChannel(channel);
  }
  void StopDemo() {
    for (const int channel : {kChannel1, kChannel2}) Hub().demo_source().StopChannel(channel);
    Settle();
  }
  /// Records one frame of both demo channels and stops them.
  std::filesystem::path RecordFile() {
    StartDemo();
    EXPECT_TRUE(Shows(First(), {"CH1", "CH2"}));
    Trigger(Frame(), "capture");
    EXPECT_TRUE(WaitFor([&] { return !Hub().recorder().IsRecording(); }));
    StopDemo();
    return ListDirectory(Hub().wave_files().GetMainDirectory()).at(0).path();
  }
  void OpenFile(const std::filesystem::path& path) {
    dialogs_.ChooseFile(path);
    Trigger(Frame(), "open");
    Settle();
  }

  /// A board whose CH1 runs on a 1 kHz sine of 1 V.
  simulator::Board& StartBoard() {
    simulator::Board& board = program_->Plug("Ombe210B");
    board.SetInput(1, {.frequency_hz = 1000, .amplitude_volts = 1});
    First().plot().FitAxisToRange("CH1", {-2.5, 2.5});
    EXPECT_TRUE(Hub().device_source()->OpenChannel1());
    EXPECT_TRUE(PeakReaches(First(), "CH1", 1));
    return board;
  }

  TempFolder folder_;
  DialogScript dialogs_;
  std::optional<HalvardProgram> program_;
};

}  // namespace korvane::test
