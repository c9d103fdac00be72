#include "scope/hub/auto_recorder.h"

#include <fmt/chrono.h>

#include <algorithm>

#include "wavefile/formats/osc_file.h"
#include "wavefile/manager/record_name.h"

namespace korvane {

CSbqRecordMng::CSbqRecordMng(CBasicFileMng& files)
    : files_(files), folder_changes_(files.OnMainDirectoryChanged([this] { FollowFolder(); })) {}

void CSbqRecordMng::FollowFolder() {
  const std::lock_guard lock(mutex_);
  folder_ = files_.GetMainDirectory();
}

void CSbqRecordMng::Start(int frame_count, std::time_t start_time) {
  FollowFolder();
  const std::lock_guard lock(mutex_);
  frame_count_ = frame_count;
  next_number_ = 1;
  std::error_code unreadable;  // writing will report it
  do {
    start_time_ = fmt::localtime(start_time++);
  } while (std::filesystem::exists(NextPath(), unreadable));
  recording_ = frame_count > 0;
}

bool CSbqRecordMng::RecordFrame(const WaveUpdateMsg& frame) {
  std::unique_lock lock(mutex_);
  if (!recording_ || std::ranges::none_of(frame.channels, HasSamples, &WaveChannelInfo::status)) return false;
  const Status written = WriteFile(frame);
  if (written && next_number_++ < frame_count_) return false;

  recording_ = false;
  lock.unlock();
  finished_.Notify(written);
  return true;
}

std::filesystem::path CSbqRecordMng::NextPath() const {
  return folder_ / RecordFileName(start_time_, SeriesNumber{next_number_, frame_count_});
}

Status CSbqRecordMng::WriteFile(const WaveUpdateMsg& frame) const {
  AdvOscFile file;
  if (Status opened = file.OpenWrite(NextPath(), WriteMode::kReplaceOnClose); !opened) return opened;
  if (Status written = file.WriteFrame(frame); !written) return written;
  return file.CloseWrite();
}

}  // namespace korvane
