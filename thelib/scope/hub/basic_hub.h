#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "device/board/device_manager.h"
#include "device/sources/scope/scope_source.h"
#include "dsp/pipeline/calculation_manager.h"
#include "platform/settings.h"
#include "scope/hub/auto_recorder.h"
#include "scope/hub/file_managers.h"
#include "scope/panel/scope_panel.h"

namespace korvane {

/// The one entry of every frame, and the owner of the selected board's source, the auto-recorder and the calculation.
///
/// It is for the UI thread, except where a method says otherwise. A subclass that overrides OnFrame begins its
/// destructor with `Close()` and `SaveDeviceSettings()`.
class SbqBasicMngCenter {
 public:
  SbqBasicMngCenter(Settings& settings, UsbBrasko& devices, CBasicFileMngCenter& file_center);
  SbqBasicMngCenter(const SbqBasicMngCenter&) = delete;
  SbqBasicMngCenter& operator=(const SbqBasicMngCenter&) = delete;
  virtual ~SbqBasicMngCenter();

  /// The file centre must have its folder by now.
  virtual void LoadSettings();
  /// Also releases the board's source.
  virtual void SaveSettings();

  Settings& settings() const { return settings_; }
  UsbBrasko& devices() const { return devices_; }
  SbqCalCenterMng& calculation() { return calculation_; }
  SbqFileMng& wave_files() { return wave_files_; }
  CSbqRecordMng& recorder() { return recorder_; }

  MeasureSettings GetMeasureSettings() const { return calculation_.settings().measure; }
  /// For every source, file and calculated trace.
  virtual void SetMeasureSettings(const MeasureSettings& settings);

  // The board.

  /// What a front panel binds to; it follows the board from one SelectDevice to the next.
  ScopePanel& panel() { return panel_; }
  /// Null while no board is selected. It lasts until the next SelectDevice or SaveDeviceSettings.
  BasicSbqUsbWave* device_source() const { return device_source_.get(); }
  /// Saves and releases the present source, and makes one for the named board with its stored settings, with the
  /// interpolation switched on unless SetInterpolationOnSelect says otherwise. Null when there is no such oscilloscope.
  BasicSbqUsbWave* SelectDevice(std::string_view display_name);
  /// Also releases the source.
  void SaveDeviceSettings();
  /// Whether SelectDevice switches the interpolation on, or leaves it as the user set it. On at first.
  void SetInterpolationOnSelect(bool on) { interpolation_on_select_ = on; }
  /// `on_changed` runs after each SelectDevice, and after SaveDeviceSettings has released a source, on the UI thread.
  Subscription OnSourceChanged(std::function<void()> on_changed) {
    return source_notices_.Subscribe(std::move(on_changed));
  }

  /// `on_stopped` runs each time the board's source tells that channels have gone off, whether the user, the source
  /// itself or the loss of the board stopped them: on the source's thread, or on the one that lets the source go.
  Subscription OnBoardChannelsStopped(std::function<void()> on_stopped) {
    return channel_stops_.Subscribe(std::move(on_stopped));
  }

  /// Whether a channel of the board is on, paused or not.
  bool IsBoardOn() const;
  /// Whether any source is delivering frames.
  virtual bool IsLive() const;

  // Pausing concerns a running board only.
  void TogglePause();
  /// Any thread may call it.
  void SetPaused(bool paused);
  /// Pauses until the handle is gone, as for a dialog. A board that was paused already stays so.
  Subscription PauseForNow();
  /// While `needed` says so, on the source's thread, a source waits until its frame is through the whole calculation.
  /// A view that pauses the board over a frame is then left with that frame, not with the next.
  Subscription HoldSourceWhile(std::function<bool()> needed);

  // Frames.

  /// The sink for every source and every loaded file.
  WaveUpdateCallback FrameCallback() {
    return [this](WaveUpdateMsg& frame) { return IsClosing() || OnFrame(frame); };
  }

  /// Stops the sources. Every frame from now on is dropped.
  virtual void Close();
  bool IsClosing() const { return closing_; }

 protected:
  /// Records the frame and hands it to the calculation, on the thread of its source.
  virtual bool OnFrame(WaveUpdateMsg& frame);

 private:
  std::unique_ptr<BasicSbqUsbWave> ExchangeSource(std::unique_ptr<BasicSbqUsbWave> source);
  /// Whether there was a source.
  bool ReleaseSource();

  Settings& settings_;
  UsbBrasko& devices_;
  std::atomic<bool> closing_ = false;
  SbqCalCenterMng calculation_;
  SbqFileMng wave_files_;
  CSbqRecordMng recorder_{wave_files_};
  CallbackList<bool&> hold_requests_;
  CallbackList<> source_notices_;
  CallbackList<> channel_stops_;
  ScopePanel panel_{*this};

  /// Keeps the source from going while another thread pauses it. Only the UI thread replaces it.
  std::mutex source_mutex_;
  std::unique_ptr<BasicSbqUsbWave> device_source_;
  unsigned source_changes_ = 0;
  bool interpolation_on_select_ = true;
};

}  // namespace korvane
