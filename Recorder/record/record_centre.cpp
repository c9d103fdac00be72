#include "Recorder/record/record_centre.h"

#include <cmath>
#include <utility>

#include "platform/paths.h"
#include "platform/settings.h"
#include "wavefile/convert/streamed_tracks.h"
#include "wavefile/manager/record_name.h"

namespace korvane::recorder {
namespace {

constexpr double kMillionths = 1e6;
constexpr double kMillivolts = 1000;

/// Ten frames to a block below a block of 1 Mi samples, so that long recordings keep few blocks.
std::uint64_t BlockLength(std::uint64_t samples) {
  if (samples == 1 || samples == 10 || samples == 100) return 10'000;
  return samples < 0x100000 ? 10 * samples : samples;
}

std::string EndMessage(StreamEnd end, std::uint64_t samples) {
  const std::string kept = "The recording holds " + std::to_string(samples) + " samples of each channel.";
  switch (end) {
    case StreamEnd::kTimedOut: return "The board sent nothing for 2 seconds, so the recording was ended. " + kept;
    case StreamEnd::kLost:
      return "The board was unplugged, or could not be opened again for the start, so the recording was ended. " + kept;
    case StreamEnd::kOutOfMemory: return "There was not enough memory to go on, so the recording was ended. " + kept;
    default: return {};
  }
}

}  // namespace

Status CJlyRecordMng::CreateRecordFile(const std::filesystem::path& folder, const std::tm& start) {
  const std::lock_guard lock(mutex_);
  CreateDirectoryTree(folder);
  path_ = NewRecordPath(folder, start);
  auto writer = std::make_unique<AdvOscFile>();
  if (Status opened = writer->OpenWrite(path_); !opened) return opened;
  writer_ = std::move(writer);
  return {};
}

Status CJlyRecordMng::WriteFrame(const WaveUpdateMsg& frame) {
  const std::lock_guard lock(mutex_);
  if (!writer_) return Status::Failure("no file");
  Status written = writer_->WriteFrame(frame);
  if (!written) {
    (void)writer_->CloseWrite();
    writer_.reset();
  }
  return written;
}

Status CJlyRecordMng::Close() {
  const std::lock_guard lock(mutex_);
  if (!writer_) return {};
  Status closed = writer_->CloseWrite();
  writer_.reset();
  return closed;
}

bool CJlyRecordMng::IsRecording() const {
  const std::lock_guard lock(mutex_);
  return writer_ != nullptr;
}

std::filesystem::path CJlyRecordMng::GetRecordPath() const {
  const std::lock_guard lock(mutex_);
  return path_;
}

JlyMngCenter::JlyMngCenter(Settings& settings, UsbBrasko& devices, CBasicFileMngCenter& file_center,
                           TempFileMng& temp_files)
    : settings_(settings), devices_(devices), files_(file_center), tracks_(&temp_files, BlockLimit::kUnlimited) {}

JlyMngCenter::~JlyMngCenter() { ReleaseDevice(); }

void JlyMngCenter::SetNotices(RecordNotices notices) {
  const std::lock_guard lock(notices_mutex_);
  notices_ = std::move(notices);
}

std::string JlyMngCenter::SettingsPrefix(const std::string& display_name) {
  return display_name.substr(0, display_name.find('.'));
}

bool JlyMngCenter::SelectDevice(const std::string& name) {
  ReleaseDevice();
  if (name.empty()) return false;
  const std::shared_ptr<BasicUsbDev> device = devices_.FindDeviceByName(name);
  if (!device || !device->info() || !HasRecorder(*device->info())) return false;
  source_ = std::make_unique<BasicJlyUsbWave>(device, static_cast<JlyWaveListener&>(*this));
  LoadSourceSettings();
  return true;
}

void JlyMngCenter::ReleaseDevice() {
  if (!source_) return;
  // The chunks that have come still reach the file; the stream's thread waits for nobody meanwhile.
  source_->Stop();
  {
    std::unique_lock lock(runs_mutex_);
    runs_ended_.wait(lock, [this] { return runs_.empty(); });
  }
  SaveSourceSettings();
  source_.reset();
}

void JlyMngCenter::LoadSourceSettings() {
  BasicJlyUsbWave& source = *source_;
  const std::string prefix = SettingsPrefix(source.GetDevDisplayName()) + "_Jly_";
  const auto key = [&](const char* name) { return prefix + name; };
  for (const int id : {kChannel1, kChannel2}) {
    const std::string ch = id == kChannel1 ? "CH1" : "CH2";
    JlyChannel& channel = source.channel(id);
    channel.bias_volts = settings_.GetInt(key(("Bias_" + ch).c_str()), 0) / kMillivolts;
    channel.zoom = settings_.GetInt(key(("Zoom_" + ch).c_str()), 1'000'000, 1) / kMillionths;
  }
  source.SetChannelCount(settings_.GetInt(key("Channel_Num"), source.GetChannelCount(), 1, 2));
  for (const int id : {kChannel1, kChannel2}) {
    const std::string ch = id == kChannel1 ? "Ch1" : "Ch2";
    JlyChannel& channel = source.channel(id);
    const int probe = settings_.GetInt(key(("Probe_" + ch).c_str()), channel.probe);
    if (probe == 1 || probe == 10 || probe == 100 || probe == 1000) channel.probe = probe;
    channel.ac_coupled = settings_.GetInt(key(("AcDc_" + ch).c_str()), channel.ac_coupled) != 0;
    const int low = settings_.GetInt(key(("SampleRangeMin_" + ch).c_str()), channel.range_min_mv);
    const int high = settings_.GetInt(key(("SampleRangeMax_" + ch).c_str()), channel.range_max_mv);
    if (low < high) {
      channel.range_min_mv = low;
      channel.range_max_mv = high;
    }
  }
  const auto& rates = source.GetRateTable();
  const auto rate = static_cast<std::uint32_t>(settings_.GetInt64(key("Sample"), source.GetRequestedRate()));
  if (std::ranges::find(rates, rate) != rates.end()) source.SendSampleRate(rate);
  // Stored in 32 bits, and "4G" does not fit a signed one.
  const auto length = static_cast<std::uint64_t>(settings_.GetInt64(key("SampleLength"), 0)) & 0xFFFF'FFFF;
  if (length > 0) source.SetSampleLength(length);
}

void JlyMngCenter::SaveSourceSettings() {
  const BasicJlyUsbWave& source = *source_;
  const std::string prefix = SettingsPrefix(source.GetDevDisplayName()) + "_Jly_";
  const auto key = [&](const std::string& name) { return prefix + name; };
  for (const int id : {kChannel1, kChannel2}) {
    const std::string ch = id == kChannel1 ? "CH1" : "CH2";
    const JlyChannel& channel = source.channel(id);
    settings_.SetInt(key("Bias_" + ch), std::lround(channel.bias_volts * kMillivolts));
    settings_.SetInt(key("Zoom_" + ch), std::lround(channel.zoom * kMillionths));
  }
  settings_.SetInt(key("Channel_Num"), source.family() == JlyFamily::kOmbe205 ? source.GetChannelCount() : 1);
  for (const int id : {kChannel1, kChannel2}) {
    const std::string ch = id == kChannel1 ? "Ch1" : "Ch2";
    const JlyChannel& channel = source.channel(id);
    settings_.SetInt(key("Probe_" + ch), channel.probe);
    settings_.SetInt(key("AcDc_" + ch), channel.ac_coupled ? 1 : 0);
    settings_.SetInt(key("SampleRangeMin_" + ch), channel.range_min_mv);
    settings_.SetInt(key("SampleRangeMax_" + ch), channel.range_max_mv);
  }
  settings_.SetInt(key("Sample"), source.GetRequestedRate());
  settings_.SetInt(key("SampleLength"), static_cast<std::int64_t>(source.sample_length() & 0xFFFF'FFFF));
}

Status JlyMngCenter::StartRecord(const std::tm& start) {
  if (!source_) return Status::Failure("No recorder board is in use.");
  if (source_->GetChannelCount() == 0) return Status::Failure("Switch on a channel first.");
  if (source_->IsRunning()) return Status::Failure("The last recording is still ending; try again in a moment.");
  const std::filesystem::path folder = files_.GetMainDirectory();
  if (folder.empty()) return Status::Failure("There is no folder for the recordings.");
  if (Status created = record_.CreateRecordFile(folder, start); !created) return created;
  {
    // Known before the board is asked for anything: its first chunk may come at once.
    const std::lock_guard lock(runs_mutex_);
    runs_.push_back({.path = record_.GetRecordPath().string()});
  }
  if (!source_->Start()) {
    {
      const std::lock_guard lock(runs_mutex_);
      runs_.pop_back();
    }
    (void)record_.Close();
    std::error_code error;
    std::filesystem::remove(record_.GetRecordPath(), error);
    return Status::Failure("Open the device failed, please check whether the other software using the device!");
  }
  return {};
}

void JlyMngCenter::StopRecord() {
  {
    // Before the file closes, so that a frame that finds it closed knows why.
    const std::lock_guard lock(runs_mutex_);
    for (Run& run : runs_) run.kept = false;
  }
  (void)record_.Close();
  if (source_) source_->Stop();
}

void JlyMngCenter::OnWaveUpdate(WaveUpdateMsg& frame, std::uint64_t /*end_position*/) {
  std::unique_lock lock(runs_mutex_);
  if (runs_.empty()) return;
  Run& run = runs_.front();
  const bool kept = run.kept;
  lock.unlock();
  // After a stop what the board still sends is shown, not written: in the tab of a recording that has samples.
  if (!kept && !run.started) return;

  // Written first: the tracks read their samples back from the file.
  if (kept) {
    if (Status written = record_.WriteFrame(frame); !written) {
      lock.lock();
      const bool failed = std::exchange(run.kept, false);  // else stopped meanwhile
      if (failed) run.failure = written.Message() + ". The recording was ended.";
      lock.unlock();
      if (failed) source_->Stop();
      if (!run.started) return;
    }
  }
  frame.name = run.path;
  frame.binary_file = true;
  if (!run.started) {
    run.started = true;
    std::vector<int> channels;
    for (const WaveChannelInfo& channel : frame.channels) channels.push_back(channel.id);
    const std::lock_guard notices(notices_mutex_);
    if (notices_.started) notices_.started(run.path, channels);
  }
  AppendChunkToTracks(tracks_, frame, BlockLength(frame.sample_count()));
  const std::lock_guard notices(notices_mutex_);
  if (notices_.grew) notices_.grew(run.path);
}

void JlyMngCenter::OnRecordEnd(StreamEnd end, std::uint64_t samples) {
  std::unique_lock lock(runs_mutex_);
  if (runs_.empty()) return;
  Run run = std::move(runs_.front());
  runs_.pop_front();
  const bool current = runs_.empty();
  lock.unlock();
  std::string message = run.failure.empty() ? EndMessage(end, samples) : run.failure;
  // A newer recording may have opened the file meanwhile.
  if (current) {
    if (Status closed = record_.Close(); !closed && message.empty()) message = closed.Message();
  }
  // A start that never got a sample leaves no empty file behind.
  std::error_code error;
  if (!run.started && std::filesystem::file_size(run.path, error) == 0 && !error)
    std::filesystem::remove(run.path, error);
  {
    const std::lock_guard notices(notices_mutex_);
    if (notices_.ended) notices_.ended(run.path, message);
  }
  runs_ended_.notify_all();
}

}  // namespace korvane::recorder
