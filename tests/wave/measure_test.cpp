#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <numeric>
#include <random>
#include <tuple>

#include "tests/support/signals.h"
#include "wave/measure/frequency.h"
#include "wave/measure/marks.h"
#include "wave/measure/measure_channel.h"
#include "wave/measure/pulse_edges.h"
#include "wave/measure/sample_scan.h"
#include "wave/measure/top_base.h"
#include "wave/source_wave.h"

namespace korvane {
namespace {

using test::Encoded;
using test::Signal;
using Shape = Signal::Shape;

constexpr std::uint32_t kRate = 1'000'000;

Measurements Measure(const std::vector<double>& codes, SampleFormat format = SampleFormat::kInt16,
                     const MeasureSettings& settings = {}, const ChannelCalibration& calibration = {}) {
  SourceWave source;
  source.SetMeasureSettings(settings);
  WaveChannelInfo channel{.calibration = calibration, .measured = {.mean = 99, .frequency_valid = true}};
  source.MeasureSingleChannel(format, Encoded(format, codes), kRate, channel, settings.ForCodes());
  return channel.measured;
}

TEST(Measure, ReadsAPulseInEveryFormatAloneAndInterleaved) {
  const std::pair<SampleFormat, double> offsets[] = {{SampleFormat::kInt8, -20},   {SampleFormat::kUint8, 150},
                                                     {SampleFormat::kInt16, -900}, {SampleFormat::kUint16, 40000},
                                                     {SampleFormat::kInt32, 2e9},  {SampleFormat::kDouble, 0.25}};
  SourceWave pairs;  // measures one pair after another, the second channel on a thread of its own
  for (const auto& [format, offset] : offsets) {
    SCOPED_TRACE(offset);
    const auto pulse = Signal{Shape::kPulse, 100, 50, offset, 270, 0.3}.Samples(1000);
    const Measurements measured = Measure(pulse, format);
    EXPECT_EQ(measured.minimum, offset - 50);
    EXPECT_EQ(measured.maximum, offset + 50);
    EXPECT_EQ(measured.mean, offset - 20);
    EXPECT_EQ(measured.top, (MeasureValue{true, offset + 50}));
    EXPECT_EQ(measured.base, (MeasureValue{true, offset - 50}));
    EXPECT_TRUE(measured.frequency_valid);
    EXPECT_EQ(measured.frequency_hz, 10'000);
    EXPECT_NEAR(measured.fft_frequency_hz, 10'000, kRate / 1024.0 / 2);
    EXPECT_EQ(measured.phase_degrees, 270);
    EXPECT_EQ(measured.positive_duty, (MeasureValue{true, 30}));
    EXPECT_EQ(measured.negative_duty, (MeasureValue{true, 70}));
    EXPECT_EQ(measured.positive_width_ns, (MeasureValue{true, 30'000}));
    EXPECT_EQ(measured.negative_width_ns, (MeasureValue{true, 70'000}));

    const auto square = Signal{Shape::kPulse, 40, 30, offset}.Samples(1000);
    WaveChannelInfo first;
    WaveChannelInfo second;
    pairs.MeasureDualChannel(format, Encoded(format, test::Interleaved(square, pulse)), kRate, first, second,
                             MeasureSettings{}.ForCodes());
    EXPECT_EQ(first.measured, Measure(square, format));
    EXPECT_EQ(second.measured, measured);
  }
}

TEST(Measure, FindsTheExtremesOfDoublesWhereverTheyLieInRunsOfEveryLength) {
  // Long runs go through vectors and a last step that may go back over values already seen; short ones do not.
  for (std::size_t length = 1; length <= 70; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      std::vector<double> values(length);
      for (std::size_t i = 0; i < length; ++i) values[i] = static_cast<double>((i * 7) % 5) - 2;
      values[place] = -9.5;
      values[length - 1 - place] = 8.25;
      const auto [lowest, highest] = std::ranges::minmax(values);
      const MinMax found = SampleMinMax(SampleRun(values));
      ASSERT_EQ(found.minimum, lowest) << length << " " << place;
      ASSERT_EQ(found.maximum, highest) << length << " " << place;
    }
  }
}

TEST(Measure, LeavesOtherFormatsAndEmptyRunsCleared) {
  const auto codes = Signal{.amplitude = 100}.Samples(1000);
  EXPECT_EQ(Measure(codes, SampleFormat::kInt24), Measurements{});
  EXPECT_EQ(Measure(codes, SampleFormat::kFloat), Measurements{});
  EXPECT_EQ(Measure({}), Measurements{});
}

TEST(Measure, GivesASmallSignalItsLevelsOnly) {
  const auto square = Signal{Shape::kPulse, 100, 4, 10}.Samples(1000);
  EXPECT_EQ(Measure(square), (Measurements{.minimum = 6, .maximum = 14, .mean = 10}));
  EXPECT_TRUE(Measure(square, SampleFormat::kInt16, {.min_amplitude_codes = 4}).frequency_valid);
  EXPECT_EQ(Measure({5, 5, 5}, SampleFormat::kInt16, {.min_amplitude_codes = 0}),
            (Measurements{.minimum = 5, .maximum = 5, .mean = 5}));
}

TEST(Measure, SplitsASeriesAboutItsMean) {
  const std::vector<double> series{10, 20, 25, 30, 40};
  const MeanLevels levels = SplitMeanLevels(series, SampleMean(series));
  EXPECT_EQ(levels.low, 15);
  EXPECT_EQ(levels.high, 35);
  EXPECT_EQ(levels.deviation, 10);
  EXPECT_DOUBLE_EQ(SampleRms(series), std::sqrt(725));
}

// The RMS value is summed in the pass that splits the samples, and must come out as it does alone, to the last bit: at
// lengths that leave every remainder to the vector lanes, and for samples that are not doubles.
TEST(Measure, SplitsASeriesAndTakesItsRmsInOnePassWithTheSameResults) {
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0.7, 2);
  for (const std::size_t count : {1, 2, 3, 5, 8, 13, 1001, 65537}) {
    std::vector<double> series(count);
    for (double& sample : series) sample = noise(random);
    const std::vector<std::byte> words = Encoded(SampleFormat::kInt16, series);
    for (const SampleRun& run : {SampleRun(series), SampleRun(SampleFormat::kInt16, words)}) {
      const double mean = SampleMean(run);
      const auto [levels, rms] = SplitMeanLevelsAndRms(run, mean);
      const MeanLevels alone = SplitMeanLevels(run, mean);
      EXPECT_EQ(rms, SampleRms(run)) << count;
      EXPECT_EQ(levels.deviation, alone.deviation) << count;
      if (count > 1) {
        EXPECT_EQ(levels.low, alone.low) << count;
        EXPECT_EQ(levels.high, alone.high) << count;
      }
    }
  }
  EXPECT_EQ(SplitMeanLevelsAndRms(std::vector<double>{}, 0).rms, 0);
}

// Two series summed side by side, a stretch at a time, come out as each alone over the whole series, to the last bit:
// whichever is the longer and by how much, and with stretches of odd lengths.
TEST(Measure, TakesTheDeviationsOfTwoSeriesAtOnceAsOneAtATime) {
  std::mt19937 random(5);
  std::normal_distribution<double> noise(-0.3, 3);
  const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
  for (const auto& [first_count, second_count, stretch] :
       {std::tuple<std::size_t, std::size_t, std::size_t>{1001, 1001, 1001},
        {1000, 1003, 1003},
        {7, 0, 7},
        {2, 3, 3},
        {65537, 4096, 65537},
        {6001, 5000, 2048},
        {1000, 1001, 7},
        {4096, 4095, 1}}) {
    SCOPED_TRACE(testing::Message() << first_count << " " << second_count << " " << stretch);
    std::vector<double> first(first_count), second(second_count);
    for (double& sample : first) sample = noise(random);
    for (double& sample : second) sample = noise(random);
    const double first_mean = SampleMean(first), second_mean = SampleMean(second) + 0.1;
    const auto part = [stretch](const std::vector<double>& series, std::size_t start) {
      return std::span(series).subspan(std::min(start, series.size()),
                                       std::min(stretch, series.size() - std::min(start, series.size())));
    };
    SeriesSquares first_squares(first_mean), second_squares(second_mean), first_alone(first_mean);
    for (std::size_t start = 0; start < std::max(first_count, second_count); start += stretch) {
      SeriesSquares::AddBoth(first_squares, part(first, start), second_squares, part(second, start));
      first_alone.Add(part(first, start));
    }
    EXPECT_EQ(bits(first_squares.Deviation()), bits(MeasureSdev(first, first_mean)));
    EXPECT_EQ(bits(second_squares.Deviation()), bits(MeasureSdev(second, second_mean)));
    EXPECT_EQ(bits(first_alone.Deviation()), bits(MeasureSdev(first, first_mean)));
  }
}

// Stretches of two series summed side by side come out as each summed alone, to the last bit: with prefixes that end
// within a stretch, at an odd place or not at all, and series of other lengths.
TEST(Measure, SumsTheSpreadsOfTwoSeriesSideBySideAsOneAtATime) {
  struct Case {
    std::size_t first_count, second_count, first_prefix, second_prefix, stretch;
  };
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.2, 2);
  for (const Case& c :
       {Case{6000, 6000, 5001, 2048, 2048}, Case{6001, 6001, 6001, 0, 2048}, Case{4096, 4096, 4096, 4096, 512},
        Case{5000, 3000, 4000, 2999, 1000}, Case{1000, 1000, 999, 1000, 7}}) {
    SCOPED_TRACE(testing::Message() << c.first_count << " " << c.second_count << " " << c.first_prefix << " "
                                    << c.second_prefix << " " << c.stretch);
    std::vector<double> first(c.first_count), second(c.second_count);
    for (double& sample : first) sample = noise(random);
    for (double& sample : second) sample = noise(random) - 1;
    SeriesSpread first_both(0.3, c.first_prefix), second_both(-0.6, c.second_prefix);
    SeriesSpread first_alone = first_both, second_alone = second_both;
    const auto stretch = [&c](const std::vector<double>& series, std::size_t start) {
      return std::span(series).subspan(std::min(start, series.size()),
                                       std::min(c.stretch, series.size() - std::min(start, series.size())));
    };
    for (std::size_t start = 0; start < std::max(first.size(), second.size()); start += c.stretch) {
      SeriesSpread::AddBoth(first_both, stretch(first, start), second_both, stretch(second, start));
      first_alone.Add(stretch(first, start));
      second_alone.Add(stretch(second, start));
    }
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    for (const auto& [both, alone] : {std::pair{&first_both, &first_alone}, std::pair{&second_both, &second_alone}}) {
      const Spread found = both->Result(), expected = alone->Result();
      EXPECT_EQ(bits(found.rms), bits(expected.rms));
      EXPECT_EQ(bits(found.levels.deviation), bits(expected.levels.deviation));
      EXPECT_EQ(bits(found.levels.low), bits(expected.levels.low));
      EXPECT_EQ(bits(found.levels.high), bits(expected.levels.high));
      EXPECT_EQ(bits(both->PrefixMean()), bits(alone->PrefixMean()));
    }
  }
}

// The spread of 16-bit samples is summed in eight lanes in a fixed order, on every processor as the vector loop that
// left the order to the compiler summed it: sample i of the whole eights in lane i % 8, the rest in lane 0 (for a
// channel between another's, the eights end before its last sample), the lanes added one after another. Every bit of
// the levels and of the RMS value is that order's, at lengths about the lanes.
TEST(Measure, SplitsWordsInEightLanesInOrder) {
  std::mt19937 random(5);
  for (const SampleFormat format : {SampleFormat::kInt16, SampleFormat::kUint16}) {
    for (const std::size_t channels : {1, 2}) {
      for (const std::size_t count : {1, 7, 8, 9, 15, 16, 17, 64, 1001, 32'768}) {
        SCOPED_TRACE(fmt::format("{} samples as {} of {} channels", count, static_cast<int>(format), channels));
        std::uniform_int_distribution<int> code(format == SampleFormat::kInt16 ? -30'000 : 0, 30'000);
        std::vector<double> codes(count * channels);
        for (double& value : codes) value = code(random);
        const std::vector<std::byte> bytes = Encoded(format, codes);
        const SampleRun run(format, bytes, channels, channels - 1);
        const double mean = SampleMean(run) + 0.3;

        std::array<double, 8> distances{}, balance{}, squares{}, power{}, above{}, below{};
        const std::size_t whole = (channels == 1 ? count : count - 1) / 8 * 8;
        for (std::size_t i = 0; i < count; ++i) {
          const std::size_t lane = i < whole ? i % 8 : 0;
          const double x = codes[i * channels + channels - 1];
          const double distance = x - mean;
          distances[lane] += std::abs(distance);
          balance[lane] += distance;
          squares[lane] += distance * distance;
          power[lane] += x * x;
          above[lane] += distance > 0;
          below[lane] += distance < 0;
        }
        const auto total = [](const std::array<double, 8>& lanes) {
          double sum = 0;
          for (const double lane : lanes) sum += lane;
          return sum;
        };
        // To the bit, also where a side has no samples and its level is not a number.
        const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
        const Spread spread = SplitMeanLevelsAndRms(run, mean);
        EXPECT_EQ(bits(spread.levels.low), bits(mean - (total(distances) - total(balance)) / 2 / total(below)));
        EXPECT_EQ(bits(spread.levels.high), bits(mean + (total(distances) + total(balance)) / 2 / total(above)));
        EXPECT_EQ(bits(spread.levels.deviation), bits(std::sqrt(total(squares) / static_cast<double>(count))));
        EXPECT_EQ(bits(spread.rms), bits(std::sqrt(total(power) / static_cast<double>(count))));
        const MeanLevels levels = SplitMeanLevels(run, mean);
        EXPECT_EQ(bits(levels.low), bits(spread.levels.low));
        EXPECT_EQ(bits(levels.high), bits(spread.levels.high));
        EXPECT_EQ(bits(levels.deviation), bits(spread.levels.deviation));
      }
    }
  }
}

// Bytes are counted by value before they are summed: the second of each pair, and signed ones below zero too.
TEST(Measure, SplitsTheBytesOfAChannelAboutItsMean) {
  struct Case {
    SampleFormat format;
    std::vector<std::uint8_t> pairs;
    double mean, low, high, squares;
  };
  const Case cases[] = {
      {SampleFormat::kUint8, {0xFF, 10, 0xFF, 20, 0, 250, 0, 250}, 132.5, 15, 250, 55275},
      {SampleFormat::kInt8, {0x7F, 0x9C, 0x7F, 0xCE, 0x80, 100, 0x80, 120}, 17.5, -75, 110, 35675},
  };
  for (const Case& c : cases) {
    const SampleRun second(c.format, std::as_bytes(std::span(c.pairs)), 2, 1);
    const MeanLevels levels = SplitMeanLevels(second, SampleMean(second));
    EXPECT_EQ(levels.mean, c.mean);
    EXPECT_EQ(levels.low, c.low);
    EXPECT_EQ(levels.high, c.high);
    EXPECT_DOUBLE_EQ(levels.deviation, std::sqrt(c.squares / 4));
  }
}

// A level is the sum of its bytes over their number, exact to the last bit even where the mean is not: a channel that
// only ever reads its two ends has those ends as its levels.
TEST(Measure, SplitsBytesIntoExactLevels) {
  for (const auto& [format, low, high] : {std::tuple{SampleFormat::kUint8, 0, 255},
                                          {SampleFormat::kInt8, -128, 127},
                                          {SampleFormat::kUint8, 3, 250},
                                          {SampleFormat::kInt8, -100, 7}}) {
    for (const std::size_t lows : {1, 3, 7, 1314}) {
      std::vector<double> codes(1000 + lows, high);
      std::fill_n(codes.begin(), lows, low);
      const std::vector<std::byte> bytes = Encoded(format, codes);
      const SampleRun run(format, bytes);
      const MeanLevels levels = SplitMeanLevels(run, SampleMean(run));
      EXPECT_EQ(levels.low, low) << lows;
      EXPECT_EQ(levels.high, high) << lows;
    }
  }
}

std::vector<std::size_t> Listed(const MarkList& marks) { return {marks.begin(), marks.end()}; }

/// Codes of a signal, or of steps of `count` samples at `level`, in each whole format of 16 bits or fewer: shifted by
/// 100 where the format has no sign, rounded and held within its range, alone and as the second of two channels.
struct WholeRuns {
  struct Encoding {
    SampleFormat format;
    bool interleaved;
    double shift;
    std::vector<std::byte> whole;
    std::vector<std::byte> doubles;
  };
  std::vector<Encoding> encodings;

  explicit WholeRuns(const std::vector<double>& codes) {
    for (const SampleFormat format :
         {SampleFormat::kInt8, SampleFormat::kUint8, SampleFormat::kInt16, SampleFormat::kUint16}) {
      const bool no_sign = format == SampleFormat::kUint8 || format == SampleFormat::kUint16;
      const bool bytes = BytesPerSample(format) == 1;
      const double shift = no_sign ? 100 : 0;
      std::vector<double> held = codes;
      for (double& code : held) {
        code = std::clamp(std::round(code + shift),
                          no_sign ? 0.0
                          : bytes ? -128.0
                                  : -32768.0,
                          (no_sign ? 2.0 : 1.0) * (bytes ? 128 : 32768) - 1);
      }
      for (const bool interleaved : {false, true}) {
        const std::vector<double> values =
            interleaved ? test::Interleaved(std::vector<double>(held.size(), shift), held) : held;
        encodings.push_back(
            {format, interleaved, shift, Encoded(format, values), Encoded(SampleFormat::kDouble, values)});
      }
    }
  }
  static SampleRun Run(SampleFormat format, const std::vector<std::byte>& bytes, bool interleaved) {
    return {format, bytes, interleaved ? 2U : 1U, interleaved ? 1U : 0U};
  }
};

std::vector<double> Steps(std::initializer_list<std::pair<double, std::size_t>> holds) {
  std::vector<double> codes;
  for (const auto& [level, count] : holds) codes.insert(codes.end(), count, level);
  return codes;
}

// Whole samples of 16 bits or fewer, and the whole means of two neighbours, are tested a block at a time against whole
// levels: each scan finds the place that the walks found testing them one by one as doubles. Levels on, between and
// beyond the codes, not a number, starts about the blocks and at the end, and the first or the last sample as the one
// that reaches a level.
TEST(Measure, ScansWholeSamplesAsTheyAreTestedOneByOne) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const std::vector<double> signals[] = {
      Signal{.period = 300, .amplitude = 60, .offset = 10, .phase_degrees = 40, .noise = 9}.Samples(3001),
      Steps({{-20, 33}, {20, 32}, {-20, 31}, {21, 1}}),
      Steps({{21, 1}, {-20, 64}, {20, 65}}),
      {7, 9},
      {7},
  };
  const double levels[] = {-kInfinity, -1e9, -20.5, -20, -19.5, 0,         0.25,
                           10,         20,   20.5,  21,  1e9,   kInfinity, std::numeric_limits<double>::quiet_NaN()};
  for (const auto& codes : signals) {
    for (const auto& [format, interleaved, shift, whole, doubles] : WholeRuns(codes).encodings) {
      const SampleRun series = WholeRuns::Run(SampleFormat::kDouble, doubles, interleaved);
      const std::size_t size = series.size();
      const auto at = [&](std::size_t i) { return series.Visit([i](auto run) { return run[i]; }); };
      // The means of neighbours, as the frequency's walk takes them: whole numbers truncated toward zero.
      const auto pair_at = [&](std::size_t i) { return std::trunc((at(i) + at(i + 1)) / 2); };
      const auto first = [](std::size_t from, std::size_t end, auto reached) {
        for (std::size_t i = from; i < end; ++i) {
          if (reached(i)) return i;
        }
        return std::max(from, end);
      };
      WholeRuns::Run(format, whole, interleaved).Visit([&](auto run) {
        if constexpr (kIsShortWholeRun<decltype(run)>) {
          const std::size_t pairs_end = size > 0 ? size - 1 : 0;
          for (const std::size_t from : {std::size_t{0}, std::size_t{1}, size / 2, size - 1, size + 3}) {
            for (const double level : levels) {
              const double shifted = level + shift;
              SCOPED_TRACE(fmt::format("{} of {} as {}{}, from {}, level {}", codes.front(), size,
                                       static_cast<int>(format), interleaved ? " interleaved" : "", from, shifted));
              const auto above = WholeReach::AtOrAbove(shifted);
              const auto below = WholeReach::AtOrBelow(shifted);
              EXPECT_EQ(FirstSampleReaching(run, std::min(from, size), above),
                        first(std::min(from, size), size, [&](std::size_t i) { return at(i) >= shifted; }));
              EXPECT_EQ(FirstSampleReaching(run, std::min(from, size), below),
                        first(std::min(from, size), size, [&](std::size_t i) { return at(i) <= shifted; }));
              EXPECT_EQ(
                  FirstPairReaching(run, from, above),
                  std::min(first(from, pairs_end, [&](std::size_t i) { return pair_at(i) >= shifted; }), pairs_end));
              EXPECT_EQ(
                  FirstPairReaching(run, from, below),
                  std::min(first(from, pairs_end, [&](std::size_t i) { return pair_at(i) <= shifted; }), pairs_end));
              const double high = shifted + 15;
              EXPECT_EQ(FirstPairReaching(run, from, below, WholeReach::AtOrAbove(high)),
                        std::min(first(from, pairs_end,
                                       [&](std::size_t i) { return pair_at(i) <= shifted || pair_at(i) >= high; }),
                                 pairs_end));
            }
          }
        }
      });
    }
  }
}

// The plateaus of whole samples, found by those scans, are those of the same samples as doubles, which are walked one
// by one.
TEST(Pulses, AreMarkedInWholeSamplesAsInTheirDoubles) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  const std::pair<std::vector<double>, std::vector<MeanLevels>> cases[] = {
      {Signal{.period = 5000, .amplitude = 60, .offset = 10, .phase_degrees = 40, .noise = 2}.Samples(32'768), {}},
      {Signal{Shape::kPulse, 9000, 25, -3, 100, 0.5, 1}.Samples(32'768), {}},
      {Signal{Shape::kPulse, 64, 40, 0, 0, 0.3}.Samples(2000), {{10, -40, 40, 1}, {10.5, -39.5, 40.5, 1}}},
      {Signal{.period = 37, .amplitude = 100, .noise = 30}.Samples(3001), {{0.25, -60, 61, 1}, {0, -60, kNan, 1}}},
      {Steps({{-20, 33}, {20, 32}, {-20, 31}, {20, 1}}), {{0, -20, 20, 1}}},
      {{7}, {{7, kNan, kNan, 0}}},
  };
  for (const auto& [codes, extra_levels] : cases) {
    for (const auto& [format, interleaved, shift, whole, doubles] : WholeRuns(codes).encodings) {
      const SampleRun run = WholeRuns::Run(format, whole, interleaved);
      const SampleRun series = WholeRuns::Run(SampleFormat::kDouble, doubles, interleaved);
      std::vector<MeanLevels> levels = {SplitMeanLevels(run, SampleMean(run))};
      for (MeanLevels shifted : extra_levels) {
        for (double* level : {&shifted.mean, &shifted.low, &shifted.high}) *level += shift;
        levels.push_back(shifted);
      }
      for (const MeanLevels& level : levels) {
        for (const double sensitivity : {0.0, 0.3, 0.5, 1.0}) {
          SCOPED_TRACE(fmt::format("{} samples as {}{}, levels {} {} {}, sensitivity {}", codes.size(),
                                   static_cast<int>(format), interleaved ? " interleaved" : "", level.mean, level.low,
                                   level.high, sensitivity));
          const EdgeMarkInfo marks = FindPulseEdges(run, level, sensitivity);
          const EdgeMarkInfo plain = FindPulseEdges(series, level, sensitivity);
          for (const auto& [side, plain_side] : {std::pair{&marks.high, &plain.high}, {&marks.low, &plain.low}}) {
            EXPECT_EQ(Listed(side->entries), Listed(plain_side->entries));
            EXPECT_EQ(Listed(side->exits), Listed(plain_side->exits));
            EXPECT_EQ(Listed(side->extremes), Listed(plain_side->extremes));
          }
          EXPECT_EQ(marks.largest_step, plain.largest_step);
        }
      }
    }
  }
}

TEST(Measure, SurvivesFullScaleIntegersAndARateOfZero) {
  const auto codes = Signal{Shape::kPulse, 100, 2147483646}.Samples(1000);
  EXPECT_EQ(Measure(codes, SampleFormat::kInt32).positive_duty, (MeasureValue{true, 50}));

  WaveChannelInfo channel;
  SourceWave().MeasureSingleChannel(SampleFormat::kInt32, Encoded(SampleFormat::kInt32, codes), 0, channel, {5, 1});
  EXPECT_FALSE(channel.measured.frequency_valid);
  EXPECT_FALSE(channel.measured.positive_width_ns.valid);
}

// A short frame may hold too few crossings, but what is flagged valid must be right wherever the frame begins.
TEST(Frequency, IsRightAtEveryStartPhaseWithBothDetectors) {
  for (const bool enhanced : {true, false}) {
    for (const Shape shape : {Shape::kSine, Shape::kPulse, Shape::kTriangle}) {
      for (const std::size_t count : {150, 250, 350, 5000}) {
        for (double phase = 0; phase < 360; phase += 15) {
          SCOPED_TRACE(fmt::format("{} {} {} {}", enhanced, static_cast<int>(shape), count, phase));
          const Measurements measured = Measure(Signal{shape, 100, 1000, 300, phase}.Samples(count),
                                                SampleFormat::kInt16, {.enhanced_detector = enhanced});
          EXPECT_TRUE(measured.frequency_valid || count < 250);
          EXPECT_EQ(measured.frequency_hz, measured.frequency_valid ? 10'000 : 0);
        }
      }
    }
  }
}

// Where a frame begins on the mean or on a threshold, noise crosses that level against the direction of the signal.
TEST(Measure, IsNotMisledByNoiseAtTheStartOfTheFrame) {
  for (const bool enhanced : {true, false}) {
    for (double phase = 0; phase < 360; phase += 0.5) {
      SCOPED_TRACE(fmt::format("{} {}", enhanced, phase));
      const auto codes = Signal{.period = 2000, .amplitude = 1000, .phase_degrees = phase, .noise = 60}.Samples(6000);
      const Measurements measured = Measure(codes, SampleFormat::kInt16, {.enhanced_detector = enhanced});
      EXPECT_NEAR(measured.frequency_hz, 500, 10);
      EXPECT_NEAR(measured.maximum, 1050, 20);
      EXPECT_NEAR(measured.minimum, -1050, 20);
    }
  }
}

/// The simulated board's sine of 1 V on its unsigned 8-bit converter: 60 codes, with 4 mV of noise, a quarter code.
/// Each frame begins at a phase of its own.
std::vector<double> NoisySineFrame(std::uint32_t rate, double hz, std::size_t count, unsigned frame) {
  std::mt19937 random(frame);
  std::normal_distribution<double> noise(0, 0.25);
  const double start = std::uniform_real_distribution<double>(0, 1)(random);
  std::vector<double> codes(count);
  for (std::size_t i = 0; i < count; ++i) {
    codes[i] = std::round(128 + 60 * std::sin(2 * std::numbers::pi * (start + hz * static_cast<double>(i) / rate)) +
                          noise(random));
  }
  return codes;
}

TEST(Frequency, HoldsStillOnANoisySineFrameAfterFrame) {
  struct Case {
    std::uint32_t rate;
    double hz;
    std::size_t count;
    double tolerance_hz;
    double width_tolerance;  ///< Of the positive pulse, a share of half the period.
  };
  // Rounded to whole samples, the period of the first two was a sample off, which is 1 Hz, and that of the last two
  // 1.5 Hz and 3 Hz. Each width stays a whole number of samples, so only the last has widths whose average gains.
  const Case cases[] = {{1'000'000, 1000, 10'000, 0.3, 0.01},
                        {10'000'000, 1000, 100'000, 0.3, 0.01},
                        {100'000, 1000, 10'000, 0.15, 0.025},
                        {1'000'000, 1234.5, 10'000, 0.3, 0.02},
                        {100'000, 997, 10'000, 0.15, 0.008}};
  for (const auto& [rate, hz, count, tolerance_hz, width_tolerance] : cases) {
    for (unsigned frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE(fmt::format("{} Hz at {} Hz, frame {}", hz, rate, frame));
      SourceWave source;
      WaveChannelInfo channel;
      source.MeasureSingleChannel(SampleFormat::kUint8,
                                  Encoded(SampleFormat::kUint8, NoisySineFrame(rate, hz, count, frame)), rate, channel,
                                  MeasureSettings().ForCodes());
      EXPECT_NEAR(channel.measured.frequency_hz, hz, tolerance_hz);
      EXPECT_NEAR(channel.measured.positive_width_ns.value * 2e-9 * hz, 1, width_tolerance);
    }
  }
}

// The frame begins just above its mean, so the first rise crosses the upper threshold only.
TEST(Frequency, FollowsTheChosenDetector) {
  std::vector<double> codes;
  const auto hold = [&](double level, std::size_t count) { codes.insert(codes.end(), count, level); };
  hold(0, 10);
  hold(100, 50);
  hold(-100, 50);
  hold(100, 50);
  hold(-100, 70);
  EXPECT_FALSE(Measure(codes).frequency_valid);
  EXPECT_EQ(Measure(codes, SampleFormat::kInt16, {.enhanced_detector = false}).frequency_hz, 10'000);
}

TEST(Frequency, ComesFromTheSpectrumBelow25SamplesPerPeriod) {
  EXPECT_EQ(Measure(Signal{.period = 25, .amplitude = 100}.Samples(1000)).frequency_hz, 40'000);
  EXPECT_EQ(Measure(Signal{.period = 10, .amplitude = 100}.Samples(1000)).frequency_hz, 102.0 * kRate / 1024);
  EXPECT_NEAR(Measure(Signal{.period = 7.3, .amplitude = 100}.Samples(300'000)).frequency_hz, kRate / 7.3,
              kRate / 262144.0 / 2);
}

// The peak near the counted period is summed without the transform where it stands out, with the same result as the
// transform's: the largest frames of a board, peaks that replace the counted frequency, records padded to the
// transform, and a frame too short to be searched.
TEST(Frequency, FindsTheSpectrumsPeakWithoutTheTransformAsWithIt) {
  const std::vector<double> signals[] = {Signal{Shape::kSine, 1000, 100, 128, 0, 0.5, 3}.Samples(524'288),
                                         Signal{Shape::kPulse, 1000, 80, 128, 0, 0.5, 3}.Samples(524'288),
                                         Signal{Shape::kSine, 7.3, 100, 128}.Samples(300'000),
                                         Signal{Shape::kPulse, 333.3, 20, 128, 0, 0.2, 2}.Samples(70'000),
                                         Signal{Shape::kTriangle, 5000, 60, 128, 0, 0.5, 10}.Samples(262'144),
                                         Signal{Shape::kPulse, 100, 50, 128, 270, 0.3}.Samples(1000)};
  for (const auto& codes : signals) {
    for (const SampleFormat format : {SampleFormat::kUint8, SampleFormat::kInt16, SampleFormat::kDouble}) {
      SCOPED_TRACE(fmt::format("{} samples as {}", codes.size(), static_cast<int>(format)));
      const auto bytes = Encoded(format, codes);
      const SampleRun run(format, bytes);
      FftWorkInfo work;
      const Measurements measured =
          MeasureChannel(run, {.sample_rate = kRate, .range = {0, 255}, .limits = MeasureSettings{}.ForCodes()}, work);
      ASSERT_TRUE(measured.frequency_valid);
      EXPECT_GT(measured.fft_frequency_hz, 0);
      EXPECT_EQ(measured.fft_frequency_hz, FftWorkInfo().FftPeakFrequency(run, kRate, measured.mean, 5));
    }
  }
}

// 8-bit codes are centred and windowed eight at a time for the spectrum's peak: in either lane of a frame or alone,
// from any start, with a last block that is not whole and up to the frame's last byte, each value must be the plain
// one to the bit.
TEST(Frequency, CentresEightBitCodesAsTheirValues) {
  std::mt19937 random(7);
  std::vector<double> codes(300), other(300), window(300);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    codes[i] = static_cast<double>(random() % 256);
    other[i] = static_cast<double>(random() % 256);
    window[i] = std::uniform_real_distribution(0.0, 1.0)(random);
  }
  for (const SampleFormat format : {SampleFormat::kUint8, SampleFormat::kInt8}) {
    std::vector<double> values = codes;
    if (format == SampleFormat::kInt8) std::ranges::for_each(values, [](double& value) { value -= 128; });
    for (const std::size_t lane : {0, 1, 2}) {
      SCOPED_TRACE(fmt::format("format {}, lane {}", static_cast<int>(format), lane));
      // As long as its instants, so that a read beyond the last one is a fault of its own.
      const auto bytes = lane == 2   ? Encoded(format, values)
                         : lane == 0 ? Encoded(format, test::Interleaved(values, other))
                                     : Encoded(format, test::Interleaved(other, values));
      const SampleRun run(format, bytes, lane == 2 ? 1 : 2, lane == 1 ? 1 : 0);
      for (const std::size_t first : {0, 1, 4, 5, 8, 290}) {
        std::vector<std::size_t> counts{values.size() - first};  // up to the last instant
        for (std::size_t count = 0; first + count <= values.size(); count += count < 20 ? 1 : 23)
          counts.push_back(count);
        for (const std::size_t count : counts) {
          std::vector<double> to(count + 1, 99);
          CenterSamples(run, first, 127.3, std::span(window).subspan(first, count), std::span(to).first(count));
          for (std::size_t i = 0; i < count; ++i) {
            const double plain = (values[first + i] - 127.3) * window[first + i];
            ASSERT_EQ(std::bit_cast<std::uint64_t>(to[i]), std::bit_cast<std::uint64_t>(plain))
                << "first " << first << ", count " << count << ", value " << i;
          }
          EXPECT_EQ(to[count], 99);
        }
      }
    }
  }
}

TEST(Frequency, IsInvalidWhenTheSpectrumShowsNoTone) {
  const Measurements noise = Measure(Signal{.amplitude = 0, .noise = 20}.Samples(10'000));
  EXPECT_FALSE(noise.frequency_valid);
  EXPECT_EQ(noise.frequency_hz, 0);
}

TEST(Frequency, GivesThePhaseOfTheFirstSample) {
  for (double phase = 5; phase < 360; phase += 10) {
    const Signal sine{.period = 1000, .amplitude = 10'000, .phase_degrees = phase};
    EXPECT_NEAR(Measure(sine.Samples(4000)).phase_degrees, phase, 0.4);
  }
  // Where a frame begins near the mean, noise crosses it in both directions.
  for (double phase = 0; phase < 360; phase += 15) {
    const Signal noisy{.period = 400, .amplitude = 1000, .phase_degrees = phase, .noise = 100};
    const double error = std::remainder(Measure(noisy.Samples(4000)).phase_degrees - phase, 360);
    EXPECT_LE(std::abs(error), 7) << phase;
  }
}

TEST(Frequency, DropsGlitchesAndWeighsEveryPeriodAlike) {
  using Lengths = std::vector<std::size_t>;
  EXPECT_EQ(RobustPeriodAverage(Lengths{100, 100, 30, 100}), 100);
  EXPECT_EQ(RobustPeriodAverage(Lengths{110, 104, 100}), 314 / 3.0);
  EXPECT_EQ(RobustPeriodAverage(Lengths{100, 104, 110}), 314 / 3.0);
  EXPECT_EQ(RobustPeriodAverage({}), 0);
}

TEST(Frequency, UsesTheFirstHundredPeriodsOnly) {
  auto codes = Signal{Shape::kPulse, 100, 100, 0, 270}.Samples(10'300);
  const auto slower = Signal{Shape::kPulse, 200, 100, 0, 270}.Samples(4000);
  codes.insert(codes.end(), slower.begin(), slower.end());
  EXPECT_EQ(Measure(codes).frequency_hz, 10'000);
  EXPECT_EQ(Measure(codes).positive_width_ns.value, 50'000);
}

TEST(Pulses, ASineIsHighForHalfOfItsPeriod) {
  for (const double period : {12, 20, 30, 48, 100, 1000}) {
    const Signal sine{.period = period, .amplitude = 1000, .phase_degrees = 7};
    const Measurements measured = Measure(sine.Samples(6000));
    EXPECT_NEAR(measured.positive_duty.value, 50, 0.2) << period;
    EXPECT_NEAR(measured.negative_duty.value, 50, 0.2) << period;
  }
}

TEST(Pulses, NeedThreePlateaus) {
  const Signal square{Shape::kPulse, 100, 100, 0, 270};
  EXPECT_FALSE(Measure(square.Samples(270)).positive_duty.valid);
  EXPECT_TRUE(Measure(square.Samples(280)).positive_duty.valid);
  EXPECT_FALSE(Measure(square.Samples(280)).negative_duty.valid);
}

TEST(Pulses, ExtremesAreAveragedOverTheCycles) {
  auto codes = Signal{Shape::kPulse, 100, 100, 0, 270}.Samples(430);
  codes[50] = 140;
  codes[200] = -180;
  const Measurements measured = Measure(codes);
  EXPECT_EQ(measured.maximum, 110);
  EXPECT_EQ(measured.minimum, -120);
}

TEST(Pulses, APeakBeforeTheFrameDoesNotLowerTheMaximum) {
  for (double phase = 0; phase < 360; phase += 10) {
    const Measurements measured = Measure(Signal{.amplitude = 1000, .phase_degrees = phase}.Samples(300));
    EXPECT_NEAR(measured.maximum, 1000, 1) << phase;
    EXPECT_NEAR(measured.minimum, -1000, 1) << phase;
  }
}

TEST(TopBase, IgnoreOvershootAndNoise) {
  auto codes = Signal{Shape::kPulse, 200, 100, 0, 270, 0.5, 0.9}.Samples(2000);
  for (std::size_t edge = 50; edge < codes.size(); edge += 100) codes[edge + 1] *= 1.3;
  const Measurements measured = Measure(codes);
  EXPECT_NEAR(measured.maximum, 130, 1);
  EXPECT_NEAR(measured.top.value, 100, 0.2);
  EXPECT_NEAR(measured.base.value, -100, 0.2);
}

TEST(TopBase, AClippedSideStaysInvalid) {
  auto codes = Signal{.amplitude = 100, .offset = 200, .phase_degrees = 270}.Samples(1000);
  for (double& code : codes) code = std::min(code, 255.0);
  const Measurements measured = Measure(codes, SampleFormat::kUint8, {}, {.highest_code = 255, .lowest_code = 0});
  EXPECT_FALSE(measured.top.valid);
  EXPECT_NEAR(measured.base.value, 100.5, 0.5);
}

TEST(TopBase, FallBackOnShortPeaksAndRejectPlateausOfTwoLevels) {
  const auto top_of = [](const std::vector<std::pair<double, std::size_t>>& plateau) {
    std::vector<double> series(20, -100);
    for (const auto& [level, count] : plateau) series.insert(series.end(), count, level);
    series.insert(series.end(), 20, -100);
    Measurements measured;
    MeasureTopBase(series, FindPulseEdges(series, {.low = -100, .high = 100}, 0.8), {-999, 999}, 1, measured);
    return measured.top;
  };
  EXPECT_EQ(top_of({{100, 20}, {110, 20}}), MeasureValue{});
  EXPECT_EQ(top_of({{100, 20}, {120, 5}, {110, 20}}), (MeasureValue{true, 120}));
  EXPECT_EQ(top_of({{100, 21}, {120, 5}, {102, 20}}), (MeasureValue{true, 101}));
  EXPECT_EQ(top_of({{100, 20}, {120, 6}, {100, 20}}), MeasureValue{});
}

}  // namespace
}  // namespace korvane
