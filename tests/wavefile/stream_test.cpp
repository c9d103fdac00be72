#include <cmath>
#include <fstream>

#include "platform/temp_file_mng.h"
#include "tests/wavefile/fixtures.h"
#include "wavefile/convert/streamed_tracks.h"
#include "wavefile/formats/osc_file.h"
#include "wavefile/formats/wav_file.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

constexpr std::uint64_t kTwoGibibytes = std::uint64_t{1} << 31;
constexpr std::uint64_t kOscHeaderBytes = 88;  // of two channels
constexpr std::uint64_t kRefHeaderBytes = 56;

/// Overwrites a little-endian value in place.
template <class Value>
void Patch(const std::filesystem::path& path, std::uint64_t offset, Value value) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(reinterpret_cast<const char*>(&value), sizeof value);
}

/// A two-channel 8-bit recording of `data_bytes` that takes no room on the disk: zeros, but for one pair of codes at
/// `mark`. Channel 2 has 0.5 V per code and -1 V at code 0.
std::filesystem::path SparseRecording(const TempFolder& folder, std::uint64_t data_bytes, std::uint64_t mark,
                                      const char* name = "long.osc") {
  const std::vector<std::int8_t> pair{0, 0};
  WaveUpdateMsg frame = MakeFrame(pair, SampleFormat::kInt8, 2);
  frame.channels[1].calibration = {.gain = 0.5, .offset = -1};
  auto path = folder / name;
  Save<AdvOscFile>(path, frame);
  Patch(path, kOscHeaderBytes - 4, static_cast<std::uint32_t>(data_bytes));
  resize_file(path, kOscHeaderBytes + data_bytes);
  Patch(path, kOscHeaderBytes + 2 * mark, std::array<std::int8_t, 2>{100, -100});
  return path;
}

/// Tracks as a recorder's view keeps them.
struct RecordTracks {
  TempFileMng temp_files;
  WaveMng store{&temp_files, BlockLimit::kUnlimited};
};

TEST(Stream, ATwoGibibyteRecordingIsSummarisedInOneChunkOfMemory) {
  const TempFolder folder;
  constexpr std::uint64_t kPairs = kTwoGibibytes / 2;
  constexpr std::uint64_t kMark = kPairs - 1000;
  const auto path = SparseRecording(folder, kTwoGibibytes, kMark);
  RecordTracks tracks;
  std::vector<ChannelStatus> statuses;
  const auto summarise = [&](WaveUpdateMsg& chunk) {
    statuses.push_back(chunk.channels[0].status);
    EXPECT_TRUE(AppendChunkToTracks(tracks.store, chunk, kBinaryBlock) || chunk.samples.empty());
    return true;
  };

  const Result<StreamedFile> streamed = AdvNFileLoad::LoadFile(path, summarise);
  ASSERT_THAT(streamed.GetStatus(), Succeeds());
  EXPECT_EQ(streamed->samples, kPairs);
  EXPECT_EQ(streamed->chunks, kPairs / kBinaryBlock);
  EXPECT_EQ(streamed->most_sample_bytes, 2 * kBinaryBlock) << "one chunk, not the file";
  ASSERT_THAT(statuses, SizeIs(streamed->chunks + 1));
  EXPECT_EQ(statuses.front(), ChannelStatus::kFirstFrame);
  EXPECT_EQ(statuses[1], ChannelStatus::kNextFrame);
  EXPECT_EQ(statuses.back(), ChannelStatus::kStopped);

  const std::string ch1 = path.string() + "CH1";
  const std::string ch2 = path.string() + "CH2";
  EXPECT_THAT(tracks.store.GetTrackNames(), ElementsAre(ch1, ch2));
  EXPECT_TRUE(tracks.store.HasGroup(path.string()));
  EXPECT_EQ(tracks.store.GetTrackLength(ch2), kPairs);
  plotpoints whole(1920);
  whole.x_to = tracks.store.GetTrackXRange(ch2)->end;
  ASSERT_TRUE(tracks.store.BuildTrackPoints(ch2, whole));
  EXPECT_EQ(std::pair(whole.overall_min, whole.overall_max), std::pair(-51.0, -1.0));
  std::vector<double> near_mark(3);
  EXPECT_EQ(tracks.store.ReadTrackBlock(ch1, near_mark, kMark - 1), 3);
  EXPECT_THAT(near_mark, ElementsAre(0, 100, 0)) << "read back from the recording";

  // Columns of 300 samples read the fine entries, which lie on disk as codes, two bytes for each 256 samples.
  const double ns_per_sample = whole.x_to / kPairs;
  for (const auto& [track, low, high] : {std::tuple{ch1, 0.0, 100.0}, {ch2, -51.0, -1.0}}) {
    plotpoints fine(1920);
    fine.x_from = static_cast<double>(kMark - 1000) * ns_per_sample;
    fine.x_to = fine.x_from + 1919 * 300 * ns_per_sample;
    ASSERT_TRUE(tracks.store.BuildTrackPoints(track, fine));
    EXPECT_EQ(std::pair(fine.overall_min, fine.overall_max), std::pair(low, high)) << track;
  }
  const auto summaries = ListDirectory(tracks.temp_files.GetTrackDirectory(path.string()));
  ASSERT_THAT(summaries, SizeIs(2)) << "one file for each track";
  for (const auto& summary : summaries) EXPECT_EQ(file_size(summary), 19 + 2 * kPairs / 256);
}

TEST(Stream, AnAppendedChannelIsSummarisedAsItsVoltsAre) {
  const TempFolder folder;
  const auto path = folder / "a.osc";
  // Smooth, so that a column's extremes lie at its edges and show a sample put in the wrong place.
  std::vector<std::int16_t> codes(std::size_t{2} * 300'000);
  for (std::size_t i = 0; i < codes.size(); ++i)
    codes[i] = static_cast<std::int16_t>(2000 * std::sin(static_cast<double>(i) / 900.0));
  WaveUpdateMsg recording = MakeFrame(codes, SampleFormat::kInt16, 2);
  recording.channels[1].calibration = {.gain = -0.25, .offset = 3};
  Save<AdvOscFile>(path, recording);

  // Blocks and chunks that split the fine groups anywhere.
  constexpr std::uint64_t kBlock = 100'003;
  TempFileMng temp_files;
  WaveMng store(&temp_files, BlockLimit::kUnlimited);
  WaveTrackInfo file_backed(SampleFormat::kDouble, kChannel2, 1000);
  file_backed.storage = TrackStorage::kDisk;
  file_backed.label = path.string();
  file_backed.file_backed = true;
  for (const auto& [name, info] : {std::pair{"volts", WaveTrackInfo(SampleFormat::kDouble, kChannel2, 1000)},
                                   {"memory", WaveTrackInfo(SampleFormat::kDouble, kChannel2, 1000)},
                                   {"file", file_backed}}) {
    store.AddTrack(name, kBlock, info, 0, kBlock);
  }
  std::size_t done = 0;
  for (const std::size_t chunk : {777, 1, 255, 65'536, 100'000, 50'000, 83'431}) {
    const std::span<const std::int16_t> pairs = std::span(codes).subspan(2 * done, 2 * chunk);
    const std::vector<std::int16_t> part(pairs.begin(), pairs.end());
    WaveUpdateMsg frame = MakeFrame(part, SampleFormat::kInt16, 2);
    frame.channels[1].calibration = recording.channels[1].calibration;
    store.AppendToTrack("volts", Volts(frame, kChannel2));
    EXPECT_TRUE(store.AppendChannelToTrack("memory", frame, kChannel2));
    EXPECT_TRUE(store.AppendChannelToTrack("file", frame, kChannel2));
    done += chunk;
  }
  ASSERT_EQ(done, 300'000);
  EXPECT_FALSE(store.AppendChannelToTrack("file", recording, 3));

  for (const double samples_per_column : {1.0, 3.0, 300.0, 20'000.0, 70'000.0}) {
    const int columns = std::min(41, static_cast<int>(280'000 / samples_per_column));
    plotpoints expected(columns);
    expected.x_from = 1234;
    expected.x_to = expected.x_from + (columns - 1) * samples_per_column;
    ASSERT_TRUE(store.BuildTrackPoints("volts", expected));
    for (const char* name : {"memory", "file"}) {
      plotpoints points = expected;
      ASSERT_TRUE(store.BuildTrackPoints(name, points));
      EXPECT_EQ(points.minima, expected.minima) << name << " at " << samples_per_column;
      EXPECT_EQ(points.maxima, expected.maxima) << name << " at " << samples_per_column;
    }
  }
}

TEST(Stream, ABlockWhoseCodesChangeScaleKeepsItsSummaryInVolts) {
  // Blocks of a track that reads its samples from a recording, summarised from codes under one calibration and then
  // from volts or from codes under another, within a coarse group and off the fine groups.
  const TempFolder folder;
  constexpr std::uint64_t kBlock = 200'000;
  TempFileMng temp_files;
  WaveMng store(&temp_files, BlockLimit::kUnlimited);
  WaveTrackInfo file_backed(SampleFormat::kDouble, kChannel1, 1000);
  file_backed.storage = TrackStorage::kDisk;
  file_backed.label = (folder / "a.osc").string();
  file_backed.file_backed = true;
  store.AddTrack("volts", kBlock, WaveTrackInfo(SampleFormat::kDouble, kChannel1, 1000), 0, kBlock);
  store.AddTrack("file", kBlock, file_backed, 0, kBlock);

  struct Chunk {
    std::size_t samples;
    ChannelCalibration calibration;
    bool as_volts;
  };
  std::size_t done = 0;
  const ChannelCalibration first{.gain = 0.5, .offset = 1};
  const ChannelCalibration second{.gain = -0.25, .offset = 3};
  for (const Chunk& chunk : {Chunk{30'000, first, false}, Chunk{20'001, second, true}, Chunk{160'000, first, false},
                             Chunk{20'000, second, false}, Chunk{10'000, first, true}, Chunk{60'000, first, false}}) {
    std::vector<std::uint8_t> codes(chunk.samples);
    for (std::size_t i = 0; i < codes.size(); ++i)
      codes[i] = static_cast<std::uint8_t>(128 + 120 * std::sin(static_cast<double>(done + i) / 700.0));
    WaveUpdateMsg frame = MakeFrame(codes, SampleFormat::kUint8, 1);
    frame.channels[0].calibration = chunk.calibration;
    store.AppendToTrack("volts", Volts(frame, kChannel1));
    EXPECT_TRUE(chunk.as_volts ? store.AppendToTrack("file", Volts(frame, kChannel1))
                               : store.AppendChannelToTrack("file", frame, kChannel1));
    done += chunk.samples;
  }

  for (const double samples_per_column : {256.0, 300.0, 20'000.0, 70'000.0}) {
    const int columns = std::min(41, static_cast<int>(290'000 / samples_per_column));
    plotpoints expected(columns);
    expected.x_from = 777;
    expected.x_to = expected.x_from + (columns - 1) * samples_per_column;
    ASSERT_TRUE(store.BuildTrackPoints("volts", expected));
    plotpoints points = expected;
    ASSERT_TRUE(store.BuildTrackPoints("file", points));
    EXPECT_EQ(points.minima, expected.minima) << samples_per_column;
    EXPECT_EQ(points.maxima, expected.maxima) << samples_per_column;
  }
}

TEST(Stream, CsvComesInTextChunksAndShortFilesAsFarAsTheyGo) {
  const TempFolder folder;
  std::string text = "sample,1000,length,32769\r\nTime(ns),Vol(V)\r\n";
  for (std::size_t row = 0; row < kTextBlock + 1; ++row) text += "0," + std::to_string(row % 7) + ".5\r\n";
  const auto csv = folder.Write("a.csv", text);
  const std::vector<std::uint8_t> codes{1, 2, 3, 4, 5, 6};
  const auto osc = folder / "short.osc";
  Save<AdvOscFile>(osc, MakeFrame(codes, SampleFormat::kUint8));
  resize_file(osc, 60 + 4);

  struct Case {
    std::filesystem::path path;
    std::vector<std::size_t> chunks;  // then the notice
    std::string failure;
  };
  for (const Case& test : {Case{csv, {kTextBlock, 1}, ""}, Case{osc, {4}, "ends after 4 of 6"}}) {
    RecordTracks tracks;
    std::vector<std::size_t> sizes;
    const Result<StreamedFile> streamed = AdvNFileLoad::LoadFile(test.path, [&](WaveUpdateMsg& chunk) {
      sizes.push_back(chunk.sample_count());
      return AppendChunkToTracks(tracks.store, chunk, kTextBlock) || chunk.samples.empty();
    });
    std::vector<std::size_t> expected = test.chunks;
    expected.push_back(0);
    EXPECT_EQ(sizes, expected) << test.path;
    EXPECT_EQ(streamed.IsOk(), test.failure.empty()) << streamed.Message();
    EXPECT_THAT(streamed.Message(), testing::HasSubstr(test.failure));
    std::vector<double> last(2);
    const std::string track = test.path.string() + "CH1";
    last.resize(tracks.store.ReadTrackBlock(track, last, tracks.store.GetTrackLength(track) - 2));
    EXPECT_THAT(last, test.path == csv ? ElementsAre(0.5, 1.5) : ElementsAre(3.0, 4.0));
  }
}

TEST(Stream, EndsWhenTheReceiverSaysSoAndRefusesOtherTypes) {
  const TempFolder folder;
  const auto path = SparseRecording(folder, 8 * kBinaryBlock, 0);
  int chunks = 0;
  const auto stop_at_third = [&](WaveUpdateMsg&) { return ++chunks < 3; };
  EXPECT_EQ(AdvNFileLoad::LoadFile(path, stop_at_third)->chunks, 3);
  EXPECT_EQ(chunks, 3) << "no notice after a stop";

  struct Progress : ProgressTarget {
    void SetProgress(int percent) override { last = percent; }
    int last = 0;
  } progress;
  for (const auto& other : {folder.Write("a.wav", "RIFF"), folder.Write("a.ref", "RIFF"), folder / "missing.osc"}) {
    const auto deliver = [](WaveUpdateMsg&) { return ADD_FAILURE(), true; };
    EXPECT_THAT(AdvNFileLoad::LoadFile(other, deliver, &progress).GetStatus(), FailsWith(other, ""));
    EXPECT_EQ(progress.last, ProgressTarget::kFailed);
  }
}

TEST(Stream, AFrameIsRefusedBeforeItIsReadWhenNoWindowCouldShowIt) {
  const TempFolder folder;
  const auto recording = SparseRecording(folder, kTwoGibibytes, 0);
  const auto reference = folder / "long.ref";
  {
    AdvRefFile file;
    ASSERT_THAT(file.OpenRef(reference, 1000, 0), Succeeds());
    ASSERT_THAT(file.WriteValues(std::vector{1.0}), Succeeds());
    ASSERT_THAT(file.CloseWrite(), Succeeds());
  }
  Patch(reference, kRefHeaderBytes - 4, static_cast<std::uint32_t>(kTwoGibibytes));
  resize_file(reference, kRefHeaderBytes + kTwoGibibytes);
  const auto largest = SparseRecording(folder, 2 * kMaxFrameSamples, 0, "largest.osc");

  const auto deliver = [](WaveUpdateMsg&) { return ADD_FAILURE(), true; };
  EXPECT_THAT(AdvNFileLoad::LoadFrame(recording, deliver), FailsWith(recording, "1073741824 samples per channel"));
  EXPECT_THAT(AdvNFileLoad::LoadFrame(reference, deliver), FailsWith(reference, "more than the 2097152"));
  EXPECT_EQ(Load(largest).sample_count(), kMaxFrameSamples);
}

}  // namespace
}  // namespace korvane::test
