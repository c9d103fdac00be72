#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "benchmarks/paired.h"
#include "platform/temp_file_mng.h"
#include "tests/support/temp_folder.h"
#include "wavefile/convert/sample_stretch.h"
#include "wavefile/formats/csv_file.h"
#include "wavefile/formats/osc_file.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::benchmarks {
namespace {

constexpr std::size_t kCsvRows = 1'000'000;
constexpr std::size_t kOscSamples = std::size_t{128} << 20;  // of two 8-bit channels
constexpr int kColumns = 1920;

void Require(bool done) {
  if (!done) throw std::runtime_error("a file operation failed");
}

/// Two channels of a signal with a few digits to print.
template <class Sample>
WaveUpdateMsg Signal(SampleFormat format, std::size_t count, double amplitude) {
  std::vector<Sample> samples(2 * count);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<Sample>(amplitude * std::sin(0.01 * static_cast<double>(i)));
  WaveUpdateMsg frame({.sample_rate = 1'000'000, .channel_count = 2, .bits_per_sample = 8 * sizeof(Sample)}, format,
                      std::span(samples));
  frame.AddChannel(ChannelStatus::kFirstFrame, kChannel1);
  frame.AddChannel(ChannelStatus::kFirstFrame, kChannel2);
  return WaveUpdateMsg(frame);
}

WaveUpdateMsg CsvBlock() { return Signal<double>(SampleFormat::kDouble, kTextBlock, 5); }
WaveUpdateMsg OscBlock() { return Signal<std::int8_t>(SampleFormat::kInt8, kBinaryBlock, 100); }

template <class Format>
void WriteOurs(const std::filesystem::path& path, const WaveUpdateMsg& block, std::size_t total) {
  Format file;
  Require(file.OpenWrite(path).IsOk());
  for (std::size_t done = 0; done < total; done += block.sample_count()) {
    Require(file.WriteSamples(block, 0, total - done).IsOk());
  }
  Require(file.CloseWrite().IsOk());
}

template <class Format>
void ReadOurs(const std::filesystem::path& path, const WaveUpdateMsg& block, std::size_t total) {
  Format file;
  WaveUpdateMsg frame;
  Require(file.OpenRead(path) && file.GetSampleCount() == total);
  for (std::size_t done = 0; done < total; done += block.sample_count()) {
    Require(file.ReadSamples(frame, done, block.sample_count()).IsOk());
  }
}

void WritePlainCsv(const std::filesystem::path& path, const WaveUpdateMsg& block, std::size_t total) {
  const auto* volts = reinterpret_cast<const double*>(block.samples.bytes().data());
  std::vector<char> text(kTextBlock * 64);
  const int descriptor = creat(path.c_str(), S_IRUSR | S_IWUSR);
  for (std::size_t done = 0; done < total; done += kTextBlock) {
    char* at = text.data();
    for (std::size_t row = 0; row < std::min(kTextBlock, total - done); ++row) {
      for (const double value : {1000.0 * static_cast<double>(done + row), volts[2 * row], volts[2 * row + 1]}) {
        at = std::to_chars(at, text.data() + text.size(), value, std::chars_format::fixed, 6).ptr;
        *at++ = ',';
      }
      at[-1] = '\r';
      *at++ = '\n';
    }
    Require(write(descriptor, text.data(), at - text.data()) > 0);
  }
  close(descriptor);
}

/// Like the reader, it converts the two values of a row and skips the time.
void ReadPlainCsv(const std::filesystem::path& path, const WaveUpdateMsg&, std::size_t) {
  static std::vector<char> text;
  text.resize(file_size(path));
  const int descriptor = open(path.c_str(), O_RDONLY);
  Require(read(descriptor, text.data(), text.size()) > 0);
  close(descriptor);
  const char* const end = text.data() + text.size();
  for (const char* at = text.data(); (at = static_cast<const char*>(std::memchr(at, ',', end - at))) != nullptr;) {
    double value = 0;
    at = std::from_chars(at + 1, end, value).ptr;
    benchmark::DoNotOptimize(value);
  }
}

void WritePlain(const std::filesystem::path& path, const WaveUpdateMsg& block, std::size_t total) {
  const int descriptor = creat(path.c_str(), S_IRUSR | S_IWUSR);
  for (std::size_t done = 0; done < total; done += block.sample_count()) {
    Require(write(descriptor, block.samples.bytes().data(), block.samples.size()) > 0);
  }
  close(descriptor);
}

void ReadPlain(const std::filesystem::path& path, const WaveUpdateMsg& block, std::size_t) {
  std::vector<std::byte> buffer(block.samples.size());
  const int descriptor = open(path.c_str(), O_RDONLY);
  while (read(descriptor, buffer.data(), buffer.size()) > 0) benchmark::ClobberMemory();
  close(descriptor);
}

using FileJob = void (*)(const std::filesystem::path&, const WaveUpdateMsg& block, std::size_t total);

/// Times `job` on a file that `prepare` has written; without that, on a new file each time.
Body OnFile(WaveUpdateMsg (*make_block)(), std::size_t total, FileJob job, FileJob prepare = nullptr) {
  return [=](benchmark::State& state) {
    const test::TempFolder folder;
    const WaveUpdateMsg block = make_block();
    if (prepare) prepare(folder / "file", block, total);
    for (auto _ : state) {
      job(folder / "file", block, total);
      if (!prepare) remove(folder / "file");
    }
  };
}

/// Rebuilds the envelope of a whole track, in memory as one block or on disk in blocks of a recording's size.
Body Envelope(std::size_t length, TrackStorage storage) {
  return [=](benchmark::State& state) {
    constexpr std::size_t kChunk = 1'000'000;
    TempFileMng temp_files;
    WaveMng store(&temp_files, BlockLimit::kUnlimited);
    WaveTrackInfo info(SampleFormat::kInt8, kChannel1, 1);
    info.storage = storage;
    info.label = "recording";
    const std::size_t block = storage == TrackStorage::kMemory ? length : kChunk;
    store.AddTrack("CH1", block, info, 0, static_cast<double>(block));
    const WaveUpdateMsg chunk = Signal<std::int8_t>(SampleFormat::kInt8, kChunk / 2, 100);
    for (std::size_t done = 0; done < length; done += kChunk) store.AppendToTrack("CH1", chunk.samples.bytes());

    plotpoints points(kColumns);
    points.x_to = static_cast<double>(length);
    for (auto _ : state) {
      points.x_from = points.x_from == 0 ? -1 : 0;  // past the cache
      Require(store.BuildTrackPoints("CH1", points));
    }
  };
}

const bool kRegistered =
    Pair("csv_write", 1.5, OnFile(CsvBlock, kCsvRows, WriteOurs<AdvCsvFile>),
         {"to_chars and write", OnFile(CsvBlock, kCsvRows, WritePlainCsv)}) &&
    Pair("csv_read", 1.5, OnFile(CsvBlock, kCsvRows, ReadOurs<AdvCsvFile>, WriteOurs<AdvCsvFile>),
         {"read and from_chars", OnFile(CsvBlock, kCsvRows, ReadPlainCsv, WriteOurs<AdvCsvFile>)}) &&
    Pair("osc_write", 1.5, OnFile(OscBlock, kOscSamples, WriteOurs<AdvOscFile>),
         {"plain write", OnFile(OscBlock, kOscSamples, WritePlain)}) &&
    Pair("osc_read", 1.5, OnFile(OscBlock, kOscSamples, ReadOurs<AdvOscFile>, WriteOurs<AdvOscFile>),
         {"plain read", OnFile(OscBlock, kOscSamples, ReadPlain, WriteOurs<AdvOscFile>)}) &&
    Pair("envelope", 3, Envelope(100'000'000, TrackStorage::kMemory),
         {"track of 1/100 the length", Envelope(1'000'000, TrackStorage::kMemory)}) &&
    Pair("envelope_disk", 3, Envelope(100'000'000, TrackStorage::kDisk),
         {"track of 1/100 the length", Envelope(1'000'000, TrackStorage::kDisk)});

}  // namespace
}  // namespace korvane::benchmarks
