#pragma once

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>

#include "platform/status.h"
#include "platform/subscription.h"
#include "wave/frame.h"
#include "wavefile/manager/file_mng.h"

namespace korvane {

/// Writes each of the next frames as a file of its own, named like "3-5+14-7-9+001.osc" after the start of the
/// recording and the frame's number. It is started and stopped on the UI thread and fed on the sources' threads.
class CSbqRecordMng {
 public:
  /// The files go to the main folder of `files`, and follow it when it changes.
  explicit CSbqRecordMng(CBasicFileMng& files);

  /// A recording whose names are taken, as by another in the same second, is named after the next free second.
  void Start(int frame_count, std::time_t start_time = std::time(nullptr));
  /// What was written stays, and nobody is told.
  void Stop() { recording_ = false; }
  bool IsRecording() const { return recording_; }

  /// Skips frames without samples. True when this frame has ended the recording.
  bool RecordFrame(const WaveUpdateMsg& frame);

  /// `on_finished` runs on the source's thread after the last file, or with the failure that has ended the recording.
  Subscription OnFinished(std::function<void(const Status&)> on_finished) {
    return finished_.Subscribe(std::move(on_finished));
  }

 private:
  void FollowFolder();
  std::filesystem::path NextPath() const;
  Status WriteFile(const WaveUpdateMsg& frame) const;

  const CBasicFileMng& files_;
  std::atomic<bool> recording_ = false;
  std::mutex mutex_;
  std::filesystem::path folder_;
  std::tm start_time_{};
  int frame_count_ = 0;
  int next_number_ = 0;
  CallbackList<const Status&> finished_;
  Subscription folder_changes_;
};

}  // namespace korvane
