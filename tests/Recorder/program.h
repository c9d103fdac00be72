#pragma once

#include <QDockWidget>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Recorder/app/main_frame.h"
#include "Recorder/app/recorder_app.h"
#include "Recorder/panes/property_pane.h"
#include "Recorder/views/record_view.h"
#include "plot/tabbed_plot_mng.h"
#include "tests/panes/grid_user.h"
#include "tests/support/qt/program_on_bench.h"

namespace korvane::test {

/// The recorder beside a bench of simulated boards.
class RecorderProgram : public ProgramOnBench<recorder::CRecorderApp, recorder::CMainFrame> {
 public:
  /// Streams come at once; a chunk that is late by a fifth of a second ends a recording.
  static constexpr BoardTiming kTiming{.pause_scale = 0, .chunk_limit = std::chrono::milliseconds(200)};

  explicit RecorderProgram(std::shared_ptr<simulator::Bench> bench = std::make_shared<simulator::Bench>(),
                           BoardTiming timing = kTiming)
      : ProgramOnBench(std::move(bench), timing) {}

  recorder::JlyMngCenter& Centre() { return app_.Centre(); }
  recorder::CJlyMultView& View() { return frame_->View(); }
  TabbedPlotMng& Plots() { return View().plots(); }

  QStringList Tabs() {
    QStringList tabs;
    for (int i = 0; i < Plots().Tabs().count(); ++i) tabs << Plots().Tabs().tabText(i);
    return tabs;
  }
  GridUser Grid() const { return GridUser(frame_->PropertyPane()); }
  std::filesystem::path RecordFolder() { return Centre().files().GetMainDirectory(); }

  /// Plugs a board in, and waits until it is in use.
  simulator::Board& Plug(std::string_view model) {
    return PlugUntil(model, [this](const simulator::Board&) { return frame_->PropertyPane().CurrentSet() != nullptr; });
  }

  /// Presses "Start Record" or "Stop Record".
  void PressRecord() { frame_->PropertyPane().RecordButton()->trigger(); }
  /// Waits until the recording has ended and the window has heard of it.
  [[nodiscard]] bool RecordingEnds() {
    return WaitFor([this] {
      return !Centre().IsRecording() && !Centre().IsStreaming() && !View().IsRecording() &&
             frame_->PropertyPane().RecordButton()->text() == "Start Record" &&
             !frame_->PropertyPane().RecordButton()->isChecked();
    });
  }
};

/// An `.osc` file read as its format is written down, by none of the program's code.
struct OscByHand {
  struct Channel {
    std::int32_t id = 0;
    double zoom = 0;
    double bias = 0;
  };

  /// No more than `max_bytes` of the file are read: `kHeaderBytes` give the count of a growing recording without its
  /// samples, as a test that waits for the count reads it over and over.
  explicit OscByHand(const std::filesystem::path& path, std::size_t max_bytes = SIZE_MAX) {
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    std::vector<char> bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(
        std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0, max_bytes)));
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    const auto at = [&](std::size_t offset, auto& value) {
      if (offset + sizeof(value) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(value));
    };
    if (bytes.size() < 32 || std::string_view(bytes.data(), 3) != "OSC") return;
    at(8, rate);
    std::uint8_t count = 0;
    at(12, count);
    at(13, bits);
    at(16, format);
    for (std::size_t i = 0; i < count; ++i) {
      Channel channel;
      at(24 + 28 * i + 8, channel.id);
      at(24 + 28 * i + 12, channel.zoom);
      at(24 + 28 * i + 20, channel.bias);
      channels.push_back(channel);
    }
    const std::size_t data = 24 + 28 * count;
    valid = std::string_view(bytes.data() + data, 4) == "DATA";
    at(data + 4, byte_count);
    samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(data + 8, bytes.size())), bytes.end());
  }

  /// In volts, of channel lane `lane`.
  std::vector<double> Volts(std::size_t lane) const {
    std::vector<double> volts;
    for (std::size_t i = lane; i < samples.size(); i += channels.size()) {
      volts.push_back(channels[lane].zoom * static_cast<std::uint8_t>(samples[i]) + channels[lane].bias);
    }
    return volts;
  }

  /// The header of any number of channels.
  static constexpr std::size_t kHeaderBytes = 24 + 28 * 255 + 8;

  bool valid = false;
  std::uint32_t rate = 0;
  std::uint8_t bits = 0;
  std::uint32_t format = 0;
  std::vector<Channel> channels;
  std::uint32_t byte_count = 0;
  std::vector<char> samples;
};

/// The aliases of a plot's traces, in their order.
inline QStringList Aliases(const ClrMngPlot& plot) { return plot.GetTraceAliases(); }

/// The plot area of a plot, in its own pixels.
inline QRect AreaOf(const ClrMngPlot& plot) {
  const PixelRect& rect = plot.area().rect;
  return {rect.left, rect.top, rect.width(), rect.height()};
}

/// The recordings of a folder, oldest name first.
inline std::vector<std::filesystem::path> Recordings(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".osc") files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

}  // namespace korvane::test
