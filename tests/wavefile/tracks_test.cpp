#include <bit>
#include <cmath>
#include <random>
#include <thread>

#include "numeric/decibel.h"
#include "platform/temp_file_mng.h"
#include "tests/wavefile/fixtures.h"
#include "wavefile/formats/osc_file.h"
#include "wavefile/tracks/wave_2d_track.h"
#include "wavefile/tracks/wave_track.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const WaveTrackInfo kDoubles(SampleFormat::kDouble, 1, 1000);

WaveTrackInfo OnDisk(SampleFormat format, std::string label, int channel = 1) {
  WaveTrackInfo info(format, channel, 1000);
  info.storage = TrackStorage::kDisk;
  info.label = std::move(label);
  return info;
}

std::vector<double> Read(const WaveMng& store, std::string_view name, std::uint64_t first = 0,
                         std::size_t count = 9999) {
  std::vector<double> values(count);
  values.resize(store.ReadTrackBlock(name, values, first));
  return values;
}

TEST(WaveMng, FindsTheFirstTrackOfANameAndDeclinesUnknownOnes) {
  WaveMng store;
  EXPECT_EQ(store.GetFirstTrackName(), "");
  EXPECT_EQ(store.GetXRange(), std::nullopt);
  EXPECT_EQ(store.GetMaxSampleInterval(3), 3);
  EXPECT_FALSE(store.WriteTrack("A", Ramp(1)));
  EXPECT_FALSE(store.WriteLisrTrack(Ramp(1), Ramp(1)));

  AddTrace(store, "A", {1}, 10);
  AddTrace(store, "B", {2}, 10);
  EXPECT_TRUE(store.TracksAligned());
  store.AddTrack("A", 1, kDoubles, 0, 1);
  EXPECT_FALSE(store.TracksAligned());
  EXPECT_EQ(store.GetNextTrackName("A"), "B");
  EXPECT_EQ(store.GetTrackSampleRate("A"), 10);
  EXPECT_TRUE(store.RemoveTrack("A"));
  EXPECT_EQ(store.GetTrackSampleRate("A"), 1000);
  EXPECT_EQ(store.GetNextTrackName("A"), "");
  EXPECT_FALSE(store.HasTrack("a"));
}

TEST(WaveMng, SpansAllTracksOrOneGroup) {
  WaveMng store;
  store.AddTrack("Empty", 10, kDoubles, 0, 1e6);
  AddTrace(store, "Ref", Ramp(100), 1'000'000, 50);
  EXPECT_EQ(store.GetXRange(), (TrackRange{-50'000, 50'000}));
  EXPECT_EQ(store.GetMaxSampleInterval(1), 1000);
  store.ShiftRefTrack(10'000);

  WaveTrackInfo grouped = kDoubles;
  grouped.label = "file";
  store.AddTrack("fileCH1", 4, grouped, 70'000, 8);
  store.WriteTrack("fileCH1", Ramp(3));
  EXPECT_EQ(store.GetXRange(), (TrackRange{-40'000, 70'006}));
  EXPECT_EQ(store.GetGroupXRange("file"), (TrackRange{70'000, 70'006}));
  EXPECT_EQ(store.GetGroupMaxSampleInterval("file", 5), 2);
  store.RemoveTracksOfGroup("file");
  EXPECT_FALSE(store.HasGroup("file"));
  EXPECT_THAT(store.GetTrackNames(), ElementsAre("Empty", "Ref"));
}

TEST(WaveMng, AnEnvelopeShowsOneWholeFrame) {
  WaveMng store;
  AddTrace(store, "A", std::vector<double>(5000), 1'000'000'000);
  const std::jthread writer([&](const std::stop_token& stop) {
    for (double level = 0; !stop.stop_requested(); ++level) store.WriteTrack("A", std::vector<double>(5000, level));
  });
  plotpoints points(100);
  points.x_to = 5000;
  for (int paint = 0; paint < 300; ++paint) {
    ASSERT_TRUE(store.BuildTrackPoints("A", points));
    ASSERT_EQ(points.overall_min, points.overall_max);
  }
}

TEST(WaveTrack, EachFrameReplacesTheLastAndReadsAreCut) {
  WaveMng store;
  AddTrace(store, "A", {1, 2, 3, 4}, 1000);
  store.WriteTrack("A", std::vector{5.0, 6.0});
  EXPECT_EQ(store.GetTrackLength("A"), 2);
  EXPECT_THAT(Read(store, "A"), ElementsAre(5, 6));
  EXPECT_THAT(Read(store, "A", 3), IsEmpty());
}

TEST(WaveTrack, ALimitedTrackDropsItsOldestBlock) {
  WaveTrack track("A", kDoubles, {.block_length = 2, .x_start = 5, .time_per_block = 10, .max_blocks = 2}, nullptr);
  track.AppendSamples(Ramp(6));
  std::vector<double> values(4);
  EXPECT_EQ(track.ReadBlock(values, 0), 4);
  EXPECT_THAT(values, ElementsAre(2, 3, 4, 5));

  track.MoveStart(100);
  track.AddXOffset(1);
  EXPECT_EQ(track.GetXRange(), (TrackRange{6, 26}));
  track.Clear();
  EXPECT_EQ(track.GetXRange(), (TrackRange{6, 6}));
}

TEST(WaveTrack, KeepsEverySampleFormatInMemoryAndOnDisk) {
  using std::int16_t, std::int8_t, std::uint16_t, std::uint8_t;
  const std::tuple<SampleFormat, std::string, double, double> kCases[] = {
      {SampleFormat::kInt8, Bytes<int8_t, int8_t>(-128, 5), -128, 5},
      {SampleFormat::kUint8, Bytes<uint8_t, uint8_t>(5, 255), 5, 255},
      {SampleFormat::kInt16, Bytes<int16_t, int16_t>(-30000, 5), -30000, 5},
      {SampleFormat::kUint16, Bytes<uint16_t, uint16_t>(5, 60000), 5, 60000},
      {SampleFormat::kInt24, "\xFE\xFF\xFF\x01\x01\x01", -2, 0x10101},
      {SampleFormat::kInt32, Bytes(-100'000'000, 5), -1e8, 5},
      {SampleFormat::kFloat, Bytes(-0.5F, 2.25F), -0.5, 2.25},
      {SampleFormat::kDouble, Bytes(-0.1, 1e300), -0.1, 1e300}};
  TempFileMng temp_files;
  for (const auto& [format, bytes, low, high] : kCases) {
    for (const WaveTrackInfo& info : {WaveTrackInfo(format, 1, 1), OnDisk(format, "a")}) {
      WaveMng store(&temp_files);
      store.AddTrack("A", 2, info, 0, 2);
      store.WriteTrack("A", bytes);
      EXPECT_THAT(Read(store, "A"), ElementsAre(low, high));
      plotpoints far(2);
      far.x_to = 1000;
      ASSERT_TRUE(store.BuildTrackPoints("A", far));
      EXPECT_EQ(std::pair(far.overall_min, far.overall_max), std::pair(low, high));
    }
  }
}

TEST(DiskTrack, GrowsByUnevenChunksAndCleansUpItsFiles) {
  TempFileMng temp_files;
  WaveMng store(&temp_files, BlockLimit::kUnlimited);
  store.AddTrack("A", 1000, OnDisk(SampleFormat::kDouble, "a"), 0, 1000);
  const std::vector<double> ramp = Ramp(2400);
  store.AppendToTrack("A", std::span(ramp).first(300));
  store.AppendToTrack("A", std::span(ramp).subspan(300, 100));

  // Columns of 400 samples read the fine entries, and with them what the track has written.
  plotpoints fine(2);
  fine.x_to = 400;
  ASSERT_TRUE(store.BuildTrackPoints("A", fine));
  EXPECT_EQ(std::pair(fine.overall_min, fine.overall_max), std::pair(0.0, 399.0));
  const auto folder = temp_files.GetTrackDirectory("a");
  EXPECT_EQ(Contents(folder / "00000000.sm"), "QuoRvelianBlockFile" + Bytes(0.0, 255.0) + Bytes(256.0, 399.0));
  EXPECT_EQ(file_size(folder / "00000001.smraw"), 400 * sizeof(double));

  for (std::size_t at = 400; at < ramp.size(); at += 400) store.AppendToTrack("A", std::span(ramp).subspan(at, 400));
  EXPECT_EQ(Read(store, "A"), ramp);
  EXPECT_EQ(ListDirectory(folder).size(), 1 + 3) << "one summary file, and the samples of each block";
  store.RemoveAllTracks();
  EXPECT_THAT(ListDirectory(folder), IsEmpty());
}

TEST(DiskTrack, ReadsItsChannelInVoltsFromTheGrowingRecording) {
  const TempFolder folder;
  TempFileMng temp_files;
  WaveTrackInfo info = OnDisk(SampleFormat::kDouble, folder / "a.osc", 2);
  info.file_backed = true;
  WaveMng store(&temp_files, BlockLimit::kUnlimited);
  store.AddTrack("A", 3, info, 0, 3);
  AdvOscFile recording;
  ASSERT_THAT(recording.OpenWrite(info.label), Succeeds());

  for (const std::vector<std::uint8_t>& codes : {std::vector<std::uint8_t>{0, 10, 0, 20}, {0, 30, 0, 200}}) {
    WaveUpdateMsg frame = MakeFrame(codes, SampleFormat::kUint8, 2);
    frame.channels[1].calibration = {.gain = 0.5, .offset = -1};
    ASSERT_THAT(recording.WriteFrame(frame), Succeeds());
    store.AppendToTrack("A", Volts(frame, 2));
  }
  EXPECT_THAT(Read(store, "A", 1), ElementsAre(9, 14, 99));

  remove(folder / "a.osc");
  EXPECT_THAT(Read(store, "A"), IsEmpty());
  EXPECT_EQ(store.GetTrackLength("A"), 4);
}

TEST(PointTracks, RefuseMoreThanFitsAndStartAtZero) {
  WaveMng store;
  store.AddLogTrack("FFT1", 3, kDoubles, 0, 300);
  EXPECT_FALSE(store.WriteTrack("FFT1", Ramp(4)));
  EXPECT_EQ(store.GetTrackLength("FFT1"), 0);
  EXPECT_TRUE(store.WriteTrack("FFT1", Ramp(3)));
  EXPECT_THAT(Read(store, "FFT1", 1), ElementsAre(1, 2));
  EXPECT_EQ(store.GetMaxSampleInterval(0), 100);

  store.Add2DTrack(3, kDoubles);
  plot2dpoints figure;
  EXPECT_FALSE(store.BuildTrack2DPoints("Lisr", figure));
  EXPECT_FALSE(store.WriteLisrTrack(Ramp(4), Ramp(4)));
  EXPECT_TRUE(store.WriteLisrTrack(std::vector{5.0, 7.0}, std::vector{6.0, 8.0}));
  ASSERT_TRUE(store.BuildTrack2DPoints("Lisr", figure));
  EXPECT_THAT(figure.points, ElementsAre(XyPoint{5, 6}, XyPoint{7, 8}, XyPoint{0, 0}));
  store.WithTrack<Wave2DTrack>("Lisr", [](Wave2DTrack& track) {
    EXPECT_EQ(track.FindNearestPair({6, 7}), (XyPoint{5, 6}));
    EXPECT_EQ(track.FindNearestPair({1, 1}), (XyPoint{0, 0}));
    EXPECT_TRUE(track.SetPairsFromInts(std::vector{2}, std::vector{-1}, 2));
    EXPECT_EQ(track.FindNearestPair({1, 1}), (XyPoint{2, -1}));
  });
}

TEST(PointTracks, HoldPairsAtXOfTheirOwn) {
  WaveMng store;
  store.AddPointTrack("Gain", 3, kDoubles);
  EXPECT_EQ(store.GetTrackLength("Gain"), 0);
  EXPECT_EQ(store.GetTrackXRange("Gain"), (TrackRange{0, 0}));
  EXPECT_EQ(store.GetMaxSampleInterval(7), 7);

  EXPECT_TRUE(store.WritePairs("Gain", std::vector<XyPoint>{{10, 1}, {20, 2}, {70, 3}, {80, 4}}));
  EXPECT_EQ(store.GetTrackLength("Gain"), 3);
  EXPECT_EQ(store.GetTrackXRange("Gain"), (TrackRange{10, 70}));
  EXPECT_EQ(store.GetMaxSampleInterval(7), 20);
  std::vector<XyPoint> pairs(5);
  pairs.resize(store.ReadPairs("Gain", pairs, 1));
  EXPECT_THAT(pairs, ElementsAre(XyPoint{20, 2}, XyPoint{70, 3}));
  EXPECT_EQ(store.ReadPairs("Gain", pairs, 3), 0);

  store.AddPointTrack("Phase", 0, kDoubles);
  EXPECT_TRUE(store.AppendPairs("Phase", std::vector<XyPoint>{{5, -1}}));
  EXPECT_TRUE(store.AppendPairs("Phase", std::vector<XyPoint>{{6, -2}, {9, -3}}));
  EXPECT_EQ(store.GetTrackLength("Phase"), 3);
  EXPECT_EQ(store.GetTrackXRange("Phase"), (TrackRange{5, 9}));
  pairs.resize(5);
  pairs.resize(store.ReadPairs("Phase", pairs, 0));
  EXPECT_THAT(pairs, ElementsAre(XyPoint{5, -1}, XyPoint{6, -2}, XyPoint{9, -3}));
  store.RemoveTrack("Phase");

  store.AddLogTrack("FFT1", 3, kDoubles, 0, 300);
  EXPECT_FALSE(store.AppendPairs("FFT1", pairs));
  EXPECT_FALSE(store.WritePairs("FFT1", pairs));
  EXPECT_FALSE(store.WritePairs("Phase", pairs));
  EXPECT_EQ(store.ReadPairs("FFT1", pairs, 0), 0);
}

// The columns of a point track's pairs are worked out a block at a time, four in a vector: each pair must land in the
// column, and widen it with the value, that the window gives it one by one.
TEST(PointTracks, PutEachPairInTheColumnOfItsX) {
  std::mt19937 random(25);
  std::vector<XyPoint> pairs;
  double x = 0.5;
  for (int i = 0; i < 1'003; ++i) {
    x *= 1 + std::uniform_real_distribution(0.0, 0.02)(random);
    const double y = i % 97 == 0   ? 0
                     : i % 89 == 0 ? -2
                     : i % 83 == 0 ? std::nan("")
                                   : std::uniform_real_distribution(-3.0, 3.0)(random);
    pairs.push_back({i == 0 ? 0 : x, y});
  }
  // And on the borders of the columns of a linear window, where the steps' rounding decides the column.
  const double top = pairs.back().x;
  for (int column = 1; column < 1629; ++column) pairs.push_back({column * top / 1629, 1.0 / column});
  std::ranges::sort(pairs, {}, &XyPoint::x);
  // A last block that four do not divide, whose last pairs are placed one by one.
  ASSERT_NE(pairs.size() % 4, 0U);
  WaveMng store;
  store.AddPointTrack("Gain", 0, kDoubles);
  ASSERT_TRUE(store.AppendPairs("Gain", std::span(pairs).first(1)));
  ASSERT_TRUE(store.AppendPairs("Gain", std::span(pairs).subspan(1)));

  struct Window {
    int capacity;
    bool log_x, log_values;
    double from, to;
  };
  for (const Window window : {Window{1690, true, true, 0, std::log10(top)}, Window{7, true, false, -1, 1.3},
                              Window{1630, false, true, 0, top}, Window{640, false, false, top / 3, top / 2},
                              Window{3, true, true, 0.9, 0.9000001}}) {
    SCOPED_TRACE(window.capacity);
    plotpoints request(window.capacity, window.log_x);
    request.log_values = window.log_values;
    request.x_from = window.from;
    request.x_to = window.to;
    ASSERT_TRUE(store.BuildTrackPoints("Gain", request));

    plotpoints plain(window.capacity, window.log_x);
    for (const XyPoint& pair : pairs) {
      const double at = !window.log_x ? pair.x : pair.x > 0 ? std::log10(pair.x) : 0;
      if (!(request.first_x <= at && at <= request.last_x)) continue;
      const double value = !window.log_values ? pair.y : pair.y > 0 ? 20 * Log10(pair.y) : 0;
      if (plain.Add(static_cast<int>((at - window.from) * (window.capacity - 1) / (window.to - window.from)), value,
                    value)) {
        plain.samples_per_column = 1;
      }
    }
    ASSERT_EQ(request.count, plain.count);
    EXPECT_EQ(request.samples_per_column, plain.samples_per_column);
    for (int i = 0; i < plain.count; ++i) {
      ASSERT_EQ(request.columns[i], plain.columns[i]) << "entry " << i;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(request.minima[i]), std::bit_cast<std::uint64_t>(plain.minima[i]));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(request.maxima[i]), std::bit_cast<std::uint64_t>(plain.maxima[i]));
    }
  }
}

}  // namespace
}  // namespace korvane::test
