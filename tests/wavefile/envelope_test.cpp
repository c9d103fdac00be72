#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>

#include "platform/temp_file_mng.h"
#include "tests/wavefile/fixtures.h"
#include "wavefile/tracks/envelope_queries.h"
#include "wavefile/tracks/wave_track.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;

const WaveTrackInfo kDoubles(SampleFormat::kDouble, 1, 1'000'000'000);

plotpoints Request(int columns, double from, double to, bool log_x = false) {
  plotpoints points(columns, log_x);
  points.x_from = from;
  points.x_to = to;
  return points;
}

plotpoints Envelope(const WaveMng& store, int columns, double from, double to, bool log_x = false) {
  plotpoints points = Request(columns, from, to, log_x);
  EXPECT_TRUE(store.BuildTrackPoints("A", points));
  return points;
}

std::vector<int> Columns(const plotpoints& points) {
  return {points.columns.begin(), points.columns.begin() + points.count};
}

/// Tells a negative zero from a positive one, which compare equal.
std::vector<std::uint64_t> Bits(const std::vector<double>& values) {
  std::vector<std::uint64_t> bits;
  bits.reserve(values.size());
  for (const double value : values) bits.push_back(std::bit_cast<std::uint64_t>(value));
  return bits;
}

/// Entries of (column, minimum, maximum).
plotpoints Drawn(std::initializer_list<std::tuple<int, double, double>> entries) {
  plotpoints points(100);
  for (const auto& [column, minimum, maximum] : entries) points.Add(column, minimum, maximum);
  points.UpdateOverallRange();
  return points;
}

TEST(Envelope, PutsEverySampleOnTheColumnOfItsOwnX) {
  std::mt19937 random(1);
  std::vector<double> samples(3000);
  for (double& sample : samples) sample = static_cast<double>(random() % 1000);
  WaveMng time(nullptr, BlockLimit::kUnlimited);
  time.AddTrack("A", 700, kDoubles, -100, 700);
  time.AppendToTrack("A", samples);
  WaveMng spectrum;
  spectrum.AddLogTrack("A", samples.size(), kDoubles, -100, 3000);
  spectrum.WriteTrack("A", samples);

  // Windows in tenths of a sample, so that the expectation is exact in integers.
  for (const auto [columns, from, to] :
       {std::array<int, 3>{500, -1000, 29000}, {1000, 9, 109}, {64, -9000, 50000}, {101, 5995, 6995}, {11, 0, 100}}) {
    std::map<int, std::pair<double, double>> expected;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const int x = 10 * (static_cast<int>(i) - 100);
      if (x < from || x > to) continue;
      auto& [low, high] = expected.try_emplace((x - from) * (columns - 1) / (to - from), 1e9, -1e9).first->second;
      low = std::min(low, samples[i]);
      high = std::max(high, samples[i]);
    }
    for (const WaveMng* store : {&time, &spectrum}) {
      const plotpoints points = Envelope(*store, columns, from / 10.0, to / 10.0);
      std::map<int, std::pair<double, double>> actual;
      for (int i = 0; i < points.count; ++i) actual[points.columns[i]] = {points.minima[i], points.maxima[i]};
      EXPECT_EQ(actual, expected) << columns << " columns";
      EXPECT_EQ(std::ranges::count(points.columns, plotpoints::kNoColumn), columns - points.count);
    }
  }
}

// Doubles in memory are read where they lie; on disk they are copied out of their file.
TEST(Envelope, OfDoublesInMemoryIsThatOfTheirCopyOnDisk) {
  std::mt19937 random(2);
  std::vector<double> samples(3000);
  for (double& sample : samples) sample = std::ldexp(static_cast<double>(random()), -20) - 2000;
  // Negative zeros, a few within a block and one block of nothing else, where the block's summary holds them too.
  std::fill(samples.begin() + 1000, samples.begin() + 1010, -0.0);
  std::fill(samples.begin() + 1400, samples.begin() + 2100, -0.0);
  TempFileMng temp_files;
  WaveTrackInfo on_disk = kDoubles;
  on_disk.storage = TrackStorage::kDisk;
  on_disk.label = "copy";
  WaveMng memory(nullptr, BlockLimit::kUnlimited);
  WaveMng disk(&temp_files, BlockLimit::kUnlimited);
  for (auto [store, info] : {std::pair{&memory, kDoubles}, {&disk, on_disk}}) {
    // The last block is only partly written.
    store->AddTrack("A", 700, info, -100, 700);
    store->AppendToTrack("A", samples);
  }
  for (const auto [columns, from, to] : {std::array<double, 3>{1000, -150, 3100},
                                         {333, 650.5, 1450.25},
                                         {2000, 2790, 2950},
                                         {7, 0, 1},
                                         {10, 0, 3000},
                                         {1920, -100, 2899}}) {
    const plotpoints expected = Envelope(disk, static_cast<int>(columns), from, to);
    const plotpoints actual = Envelope(memory, static_cast<int>(columns), from, to);
    EXPECT_EQ(actual.samples_per_column, expected.samples_per_column);
    EXPECT_EQ(Columns(actual), Columns(expected)) << from << " to " << to;
    EXPECT_EQ(Bits(actual.minima), Bits(expected.minima)) << from << " to " << to;
    EXPECT_EQ(Bits(actual.maxima), Bits(expected.maxima)) << from << " to " << to;
  }
}

TEST(Envelope, ShowsOneSpikeInTenMillionSamplesAtEveryZoom) {
  constexpr std::size_t kLength = 10'000'000;
  constexpr std::size_t kSpike = 7'654'321;
  std::vector<std::int8_t> samples(kLength);
  samples[kSpike] = 100;
  TempFileMng temp_files;
  WaveTrackInfo on_disk(SampleFormat::kInt8, 1, 1);
  on_disk.storage = TrackStorage::kDisk;
  on_disk.label = "recording";

  for (const auto& [info, block] : {std::pair{WaveTrackInfo(SampleFormat::kInt8, 1, 1), kLength}, {on_disk, 300'000}}) {
    WaveMng store(&temp_files, BlockLimit::kUnlimited);
    store.AddTrack("A", block, info, 0, static_cast<double>(block));
    store.AppendToTrack("A", samples);
    EXPECT_EQ(Envelope(store, 1000, 0, kLength).count, 999);

    for (double width = 4; width < 4e10; width *= 2.3) {
      for (const double share : {0.0, 0.37, 1.0}) {
        const double from = kSpike - share * width;
        const plotpoints points = Envelope(store, 1000, from, from + width);
        const auto peak = std::max_element(points.maxima.begin(), points.maxima.begin() + points.count);
        ASSERT_EQ(*peak, 100) << "width " << width << " at " << share;
        EXPECT_NEAR(points.columns[peak - points.maxima.begin()], std::floor(share * 999), 1) << "width " << width;
      }
    }
  }
}

TEST(Envelope, IsRefusedBesideTheDataAndForSenselessWindows) {
  WaveMng store;
  store.AddTrack("A", 10, kDoubles, 0, 10);
  plotpoints unwritten = Request(100, 0, 10);
  EXPECT_FALSE(store.BuildTrackPoints("A", unwritten));
  store.WriteTrack("A", Ramp(10));
  for (plotpoints points : {Request(100, -5, 0), Request(100, 10, 20), Request(100, 6, 2), Request(0, 0, 10),
                            Request(100, NAN, 5), Request(100, -std::numeric_limits<double>::infinity(), 5)}) {
    points.count = 7;
    EXPECT_FALSE(store.BuildTrackPoints("A", points));
    EXPECT_EQ(points.count, 7);
  }
}

TEST(Envelope, IsRebuiltOnlyWhenDataOrLayoutChange) {
  struct CountingTrack : EnvelopeTrack {
    CountingTrack() : EnvelopeTrack("A", kDoubles) {}
    using EnvelopeTrack::MarkStale;
    std::uint64_t GetLength() const override { return 1; }
    std::optional<TrackRange> GetDrawnRange(bool) const override { return TrackRange{0, 100}; }
    void Fill(plotpoints& request) override { request.Add(0, 0, ++fills); }
    int fills = 0;
  };
  WaveMng store;
  store.AdoptTrack(std::make_unique<CountingTrack>());
  EXPECT_EQ(Envelope(store, 10, 0, 50).overall_max, 1);
  plotpoints second = Request(99, 0, 50);
  ASSERT_TRUE(store.BuildTrackPoints2("A", second));
  EXPECT_EQ(Envelope(store, 10, 0, 50).overall_max, 1) << "the second record must not evict the first";
  EXPECT_EQ(Envelope(store, 10, 0, 60).overall_max, 3);
  EXPECT_EQ(Envelope(store, 11, 0, 60).overall_max, 4);
  store.WithTrack<CountingTrack>("A", [](CountingTrack& track) { track.MarkStale(); });
  EXPECT_EQ(Envelope(store, 11, 0, 60).overall_max, 5);
}

TEST(Envelope, FollowsWritesAndMovesWhileHitTestsFollowThePicture) {
  WaveTrack track("A", kDoubles, {.block_length = 3, .time_per_block = 3}, nullptr);
  plotpoints points = Request(11, 0, 10);
  track.WriteSamples(std::vector{1.0, 2.0, 3.0}, 0);
  track.BuildPoints(points);
  EXPECT_EQ(track.GetYRange(), (TrackRange{1, 3}));

  track.WriteSamples(std::vector{7.0, 8.0, 9.0}, 0);
  EXPECT_EQ(track.GetYRange(), std::nullopt);
  EXPECT_EQ(envelope::GetValueAt(track.LastEnvelope(), 1), 2);
  track.BuildPoints(points);
  EXPECT_EQ(track.GetYRange(), (TrackRange{7, 9}));
  track.MoveStart(4);
  track.BuildPoints(points);
  EXPECT_THAT(Columns(points), ElementsAre(4, 5, 6));
}

TEST(Envelope, LogarithmicAxisPutsDcAtOneHertzAndMergesColumns) {
  WaveMng store;
  store.AddLogTrack("A", 100, kDoubles, 0, 1000);
  store.WriteTrack("A", Ramp(100));
  const plotpoints points = Envelope(store, 4, 0, 3, true);
  EXPECT_THAT(Columns(points), ElementsAre(0, 1, 2));
  EXPECT_THAT(points.minima, ElementsAre(0, 1, 10, 0));
  EXPECT_THAT(points.maxima, ElementsAre(0, 9, 99, 0));
  EXPECT_EQ(points.samples_per_column, 1);

  store.AddLogTrack("B", 100, kDoubles, -1, 1000);
  store.WriteTrack("B", Ramp(100));
  plotpoints refused = Request(4, 0, 3, true);
  EXPECT_FALSE(store.BuildTrackPoints("B", refused));
}

TEST(Envelope, OfPointsFollowsTheirXOnLinearAndLogarithmicAxesPlainOrInDecibels) {
  WaveMng store;
  store.AddPointTrack("A", 5, kDoubles);
  store.WritePairs("A", std::vector<XyPoint>{{10, 1}, {20, 10}, {30, 0.1}, {100, 100}, {1000, -1}});
  const auto drawn = [&](plotpoints points) {
    EXPECT_TRUE(store.BuildTrackPoints("A", points));
    std::vector<std::tuple<int, double, double>> entries;
    entries.reserve(points.count);
    for (int i = 0; i < points.count; ++i) entries.emplace_back(points.columns[i], points.minima[i], points.maxima[i]);
    return entries;
  };
  using Entry = std::tuple<int, double, double>;
  EXPECT_THAT(drawn(Request(101, 0, 100)),
              ElementsAre(Entry{10, 1, 1}, Entry{20, 10, 10}, Entry{30, 0.1, 0.1}, Entry{100, 100, 100}));
  EXPECT_THAT(drawn(Request(4, 1, 3, true)), ElementsAre(Entry{0, 0.1, 10}, Entry{1, 100, 100}, Entry{3, -1, -1}));
  plotpoints decibels = Request(3, 1, 3, true);
  decibels.log_values = true;
  EXPECT_THAT(drawn(decibels), ElementsAre(Entry{0, -20, 20}, Entry{1, 40, 40}, Entry{2, 0, 0}));

  plotpoints beside = Request(10, 2000, 3000);
  EXPECT_FALSE(store.BuildTrackPoints("A", beside));
}

// Every point in turn goes to the column of its position, DC at 1 Hz.
plotpoints PointByPoint(const std::vector<double>& values, double span, plotpoints request) {
  request.Clear();
  request.samples_per_column = 0;
  const double step = span / static_cast<double>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double x = i == 0 ? 0 : std::log10(static_cast<double>(i) * step);
    if (!(request.first_x <= x && x <= request.last_x)) continue;
    const auto column =
        static_cast<int>((x - request.x_from) * (request.capacity() - 1) / (request.x_to - request.x_from));
    if (request.Add(column, values[i], values[i])) request.samples_per_column = 1;
  }
  request.UpdateOverallRange();
  return request;
}

TEST(Envelope, LogarithmicColumnsHoldWhatEachPointInTurnWouldGive) {
  std::mt19937 random(5);
  std::normal_distribution<double> noise;
  std::vector<double> values(5000);
  // Points coarser and finer than 1 Hz, so that DC lies left or right of the next point; few columns and many; all of
  // the spectrum and a part of it. One track takes the layouts in turn with new values each time, its two envelopes
  // alternating with a layout each, as a plot and its position bar ask, and then moving on to the next pair: what one
  // layout or write found must not show in another.
  for (const double span : {3e6, 400.0}) {
    WaveMng store;
    store.AddLogTrack("A", values.size(), kDoubles, 0, span);
    std::vector<plotpoints> layouts;
    for (const int columns : {3, 1920}) {
      for (const auto& [from, to] : {std::pair{-1.0, 7.0}, std::pair{0.5, 2.1}}) {
        layouts.push_back(Request(columns, from, to, true));
      }
    }
    for (std::size_t pair = 0; pair < layouts.size(); ++pair) {
      for (int frame = 0; frame < 2; ++frame) {
        for (const bool overview : {false, true}) {
          for (double& value : values) value = noise(random);
          store.WriteTrack("A", values);
          plotpoints points = layouts[(pair + overview) % layouts.size()];
          ASSERT_TRUE(overview ? store.BuildTrackPoints2("A", points) : store.BuildTrackPoints("A", points));
          const plotpoints expected = PointByPoint(values, span, points);
          EXPECT_EQ(Columns(points), Columns(expected)) << span << " " << pair << " " << overview;
          EXPECT_EQ(points.minima, expected.minima);
          EXPECT_EQ(points.maxima, expected.maxima);
          EXPECT_EQ(points.samples_per_column, expected.samples_per_column);
        }
      }
    }
  }
}

TEST(EnvelopeQueries, SnapInterpolateAndTestTheBoundingBox) {
  const plotpoints points = Drawn({{10, 0, 2}, {20, 4, 8}, {21, -3, -3}});
  EXPECT_EQ(envelope::FindPoint(points, {0, 0.9}), (ColumnPoint{10, 0}));
  EXPECT_EQ(envelope::FindPoint(points, {11, 6}), (ColumnPoint{20, 8})) << "a tie goes to the maximum";
  EXPECT_EQ(envelope::FindPoint(points, {99, 0}), (ColumnPoint{21, -3}));
  EXPECT_EQ(envelope::GetValueAt(points, 10), 1);
  EXPECT_EQ(envelope::GetValueAt(points, 12), 2);
  EXPECT_EQ(envelope::GetValueAt(points, 9), std::nullopt);
  EXPECT_EQ(envelope::GetValueAt(Drawn({{10, 0, 2}}), 10), std::nullopt);
  EXPECT_TRUE(envelope::IsPointInside(points, {21, 8}));
  EXPECT_FALSE(envelope::IsPointInside(points, {22, 0}));
  EXPECT_FALSE(envelope::IsPointInside(points, {15, 8.1}));
  EXPECT_EQ(envelope::FindPoint(plotpoints(), {}), std::nullopt);
}

TEST(EnvelopeQueries, FindCrossingsAndPeaksOnBothSides) {
  plotpoints wave(40);
  for (int column = 0; column < 40; ++column) {
    const double value = std::abs(column % 16 - 8);  // Peaks at 16 and 32, valleys at 8 and 24.
    wave.Add(column, value, value);
  }
  const auto crossings = envelope::FindCrossing(wave, {16, 4.2});
  EXPECT_EQ(crossings.left, (ColumnPoint{12, 4}));
  EXPECT_EQ(crossings.right, (ColumnPoint{20, 4}));
  EXPECT_EQ(envelope::FindNextCrossing(wave, {16, 4.2}), (ColumnPoint{28, 4}));
  EXPECT_EQ(envelope::FindCrossing(wave, {16, 9}).left, std::nullopt);

  const auto peaks = envelope::FindPeaks(wave, 20);
  EXPECT_EQ(peaks.left, (ColumnPoint{16, 8}));
  EXPECT_EQ(peaks.right, (ColumnPoint{24, 0}));
  EXPECT_TRUE(peaks.left_is_peak && !peaks.right_is_peak);
}

}  // namespace
}  // namespace korvane::test
