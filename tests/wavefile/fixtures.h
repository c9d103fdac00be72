#pragma once

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <numeric>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "wavefile/convert/file_load.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::test {

MATCHER(Succeeds, "") {
  *result_listener << arg.Message();
  return arg.IsOk();
}

MATCHER_P2(FailsWith, path, reason, "") {
  *result_listener << arg.Message();
  return !arg.IsOk() && arg.Message().find(std::string(path)) != std::string::npos &&
         arg.Message().find(reason) != std::string::npos;
}

/// The values as they lie in a little-endian file.
template <class... Values>
std::string Bytes(Values... values) {
  return (std::string(reinterpret_cast<const char*>(&values), sizeof(values)) + ...);
}

inline std::string CsvFirstLine(std::string text) {
  text.resize(98, ' ');
  return text + "\r\n";
}

/// 0, 1, 2 and so on.
inline std::vector<double> Ramp(std::size_t count) {
  std::vector<double> values(count);
  std::iota(values.begin(), values.end(), 0.0);
  return values;
}

/// An uncalibrated frame that borrows `samples`.
template <class Sample>
WaveUpdateMsg MakeFrame(const std::vector<Sample>& samples, SampleFormat format, std::uint16_t channels = 1,
                        std::uint32_t rate = 1'000'000) {
  const auto bits = static_cast<std::uint16_t>(8 * BytesPerSample(format));
  WaveUpdateMsg frame({.sample_rate = rate, .channel_count = channels, .bits_per_sample = bits}, format,
                      std::span(samples));
  for (int id = 1; id <= channels; ++id) frame.AddChannel(ChannelStatus::kFirstFrame, id);
  return frame;
}

template <class File>
void Save(const std::filesystem::path& path, const WaveUpdateMsg& frame) {
  File file;
  ASSERT_THAT(file.OpenWrite(path), Succeeds());
  ASSERT_THAT(file.WriteFrame(frame), Succeeds());
  ASSERT_THAT(file.CloseWrite(), Succeeds());
}

inline std::vector<double> Volts(const WaveUpdateMsg& frame, int id) {
  std::vector<double> volts(frame.sample_count());
  volts.resize(frame.GetChannelVolts(id, volts));
  return volts;
}

/// The frame that loading delivers, if any.
inline WaveUpdateMsg Load(const std::filesystem::path& path, Status* result = nullptr) {
  WaveUpdateMsg loaded;
  const Status status = AdvNFileLoad::LoadFrame(path, [&](WaveUpdateMsg& frame) {
    loaded = frame;
    return true;
  });
  if (result) {
    *result = status;
  } else {
    EXPECT_THAT(status, Succeeds());
  }
  return loaded;
}

/// Adds a trace as a waveform view does.
inline void AddTrace(WaveMng& store, const std::string& name, const std::vector<double>& volts, std::uint64_t rate,
                     std::int64_t trigger = 0) {
  store.AddTrack(name, volts.size(), {SampleFormat::kDouble, 1, rate}, 0,
                 static_cast<double>(volts.size()) / static_cast<double>(rate) * 1e9);
  ASSERT_TRUE(store.WriteTrackTriggered(name, volts, trigger));
}

/// While it lives, no file can grow beyond `bytes`.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &before_);
    const rlimit limit{bytes, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  void (*handler_)(int);
  rlimit before_{};
};

}  // namespace korvane::test
