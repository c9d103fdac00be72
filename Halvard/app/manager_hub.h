#pragma once

#include <filesystem>
#include <vector>

#include "device/sources/demo/demo_source.h"
#include "device/sources/serial_source.h"
#include "dsp/filter/filter_files.h"
#include "scope/hub/basic_hub.h"
#include "scope/hub/filter_list.h"
#include "scope/hub/wave_history.h"
#include "scope/views/views_mng.h"

class QWidget;

namespace korvane {
class FileConverMng;
}

namespace korvane::halvard {

/// Halvard's hub: all of the oscilloscope that is not a window.
class SbqMngCenter : public SbqBasicMngCenter {
 public:
  /// What the hub and the views have to tell the panes.
  struct Notices {
    /// A frame has reported new settings of its source, or the trigger level was dragged. Comes on any thread.
    CallbackList<> source_settings_changed;
    /// A recording has ended by itself, or a view has exported a file. Comes on any thread.
    CallbackList<> files_written;
    /// Files were dropped on a view. Comes on the UI thread.
    CallbackList<const std::vector<std::filesystem::path>&> files_dropped;
  };

  SbqMngCenter(Settings& settings, UsbBrasko& devices, CBasicFileMngCenter& file_center, FileConverMng& converter);
  ~SbqMngCenter() override;

  void LoadSettings() override;
  void SaveSettings() override;
  void SetMeasureSettings(const MeasureSettings& settings) override;
  bool IsLive() const override;
  void Close() override;

  CSbqYanshiWave& demo_source() { return demo_source_; }
  CSbqComCapWave& serial_source() { return serial_source_; }
  WaveHistoryMng& history() { return history_; }
  CSbqFilterMng& filters() { return filters_; }
  SbqFilterFileMng& filter_files() { return filter_files_; }
  CSbqViewsMng& views() { return views_; }
  FileConverMng& converter() const { return converter_; }
  Notices& notices() { return notices_; }

  /// Sends a wave file down the road of a frame. False after a message that says why not.
  bool OpenFile(const std::filesystem::path& path, bool show_progress);
  /// The same, but refuses while a source is on, and a file that is too long for the views.
  bool OpenWaveFileForAnalysis(const std::filesystem::path& path, QWidget* message_parent);

 private:
  bool OnFrame(WaveUpdateMsg& frame) override;
  Status CheckSourcesOff() const;

  FileConverMng& converter_;
  Notices notices_;
  CSbqFilterMng filters_;
  SbqFilterFileMng filter_files_;
  WaveHistoryMng history_{FrameCallback()};
  CSbqViewsMng views_;
  Subscription recordings_;
  CSbqYanshiWave demo_source_{FrameCallback()};
  CSbqComCapWave serial_source_;
};

}  // namespace korvane::halvard
