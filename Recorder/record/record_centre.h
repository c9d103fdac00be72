#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Recorder/record/jly_source.h"
#include "device/board/device_manager.h"
#include "wavefile/formats/osc_file.h"
#include "wavefile/manager/file_mng.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {
class Settings;
class TempFileMng;
}  // namespace korvane

namespace korvane::recorder {

/// The folders of the recordings.
class CJlyFileMng : public CBasicFileMng {
 public:
  explicit CJlyFileMng(CBasicFileMngCenter& center) : CBasicFileMng({"osc", "wav", "csv"}, {"osc", "csv"}, &center) {}

  void LoadDirectories(const Settings& settings) { LoadFolders(settings, kNames); }
  void SaveDirectories(Settings& settings) const { SaveFolders(settings, kNames); }

 private:
  static constexpr FolderSettingNames kNames{"jly_filedirtory", "Recorder", "addjlyfiledirtorumultstr"};
};

/// The file that a recording goes to. A recording is in progress exactly while a file is open.
class CJlyRecordMng {
 public:
  /// Opens a new file named by `start` in `folder`, with a suffix when that name is taken.
  Status CreateRecordFile(const std::filesystem::path& folder, const std::tm& start);
  /// Appends the frame. A failure closes the file.
  Status WriteFrame(const WaveUpdateMsg& frame);
  /// What closing reported, if the file was open.
  Status Close();
  bool IsRecording() const;
  /// The file of the last recording, also after it closed.
  std::filesystem::path GetRecordPath() const;

 private:
  mutable std::mutex mutex_;
  std::filesystem::path path_;
  std::unique_ptr<AdvOscFile> writer_;
};

/// What the window hears of a recording, on the stream's thread. Each may be unset.
struct RecordNotices {
  /// The first frame has come: a tab for the recording, with its channels in order.
  std::function<void(const std::string& path, const std::vector<int>& channels)> started;
  /// More samples of the recording are in its tracks.
  std::function<void(const std::string& path)> grew;
  /// The recording is over and its file closed. `message` says why, when it ended before its length.
  std::function<void(const std::string& path, const std::string& message)> ended;
};

/// The hub of the recorder: the board in use with its settings, the recording's file, the recordings' folders and the
/// tracks of every recording and loaded file. For the UI thread, but for the frames, which come on the stream's.
class JlyMngCenter final : private JlyWaveListener {
 public:
  /// All outlive the centre.
  JlyMngCenter(Settings& settings, UsbBrasko& devices, CBasicFileMngCenter& file_center, TempFileMng& temp_files);
  ~JlyMngCenter();

  UsbBrasko& devices() { return devices_; }
  CJlyFileMng& files() { return files_; }
  WaveMng& tracks() { return tracks_; }
  /// Once this returns, the notices before are not running and will not run.
  void SetNotices(RecordNotices notices);

  /// Makes the board of that display name the one in use, with its saved settings. An empty name only releases the
  /// board in use. False when no such board has a recorder.
  bool SelectDevice(const std::string& name);
  /// Saves the settings of the board in use, and lets it go. A recording in progress is ended with what the board has
  /// sent so far, which is written first.
  void ReleaseDevice();
  BasicJlyUsbWave* source() const { return source_.get(); }

  /// A new file in the main folder, named by the time, and the board started. A failure says why, and leaves no file.
  Status StartRecord(const std::tm& start);
  /// Closes the file at once and stops the board; what is still under way is shown but not written.
  void StopRecord();
  bool IsRecording() const { return record_.IsRecording(); }
  /// Whether a recording's stream still runs, also after the file closed.
  bool IsStreaming() const { return source_ && source_->IsRunning(); }
  std::filesystem::path GetRecordPath() const { return record_.GetRecordPath(); }

  /// The key of a board's settings: its display name up to the first ".".
  static std::string SettingsPrefix(const std::string& display_name);

 private:
  void LoadSourceSettings();
  void SaveSourceSettings();
  void OnWaveUpdate(WaveUpdateMsg& frame, std::uint64_t end_position) override;
  void OnRecordEnd(StreamEnd end, std::uint64_t samples) override;

  Settings& settings_;
  UsbBrasko& devices_;
  CJlyFileMng files_;
  WaveMng tracks_;
  std::mutex notices_mutex_;  ///< Held while a notice runs: they only post.
  RecordNotices notices_;
  CJlyRecordMng record_;

  /// A recording from its start to the end of its stream.
  struct Run {
    std::string path;
    bool kept = true;  ///< Its frames still go to the file, not only to the tracks.
    bool started = false;
    std::string failure;
  };
  std::mutex runs_mutex_;
  std::condition_variable runs_ended_;
  std::deque<Run> runs_;  ///< The first is the one that the stream delivers.

  std::unique_ptr<BasicJlyUsbWave> source_;  // Last: its stream ends first.
};

}  // namespace korvane::recorder
