#include <tuple>

#include "logicmng/capture/load_file_mng.h"
#include "logicmng/capture/value_text.h"
#include "tests/logicmng/fixtures.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;

/// Channel 0 is low until 10, high until 30, low until 50 and then high; channel 1 is high from 20 to 40.
const Records kPulses{{0b00, 0}, {0b01, 10}, {0b11, 20}, {0b10, 30}, {0b00, 40}, {0b01, 50}, {0b01, 60}};

TEST(Capture, FindsTheRecordInForceAcrossTheGapsBetweenBlocks) {
  const auto capture = MakeCapture(kPulses, {2, 3});
  ASSERT_EQ(capture->BlockCount(), 3);
  for (const auto& [time_us, value, since_us] : {std::tuple{0.0, 0b00U, 0.0},
                                                 {9.99, 0b00, 0},
                                                 {10, 0b01, 10},
                                                 {29.5, 0b11, 20},
                                                 {35, 0b10, 30},
                                                 {60, 0b01, 60}}) {
    LogicPlotPoint probe{.time_ps = time_us * kPeriodPs};
    ASSERT_TRUE(capture->GetValueAt(probe)) << time_us;
    EXPECT_EQ(probe, (LogicPlotPoint{value, since_us * kPeriodPs})) << time_us;
  }
  for (const double time_us : {-0.5, 61.0}) {
    LogicPlotPoint probe{.time_ps = time_us * kPeriodPs};
    EXPECT_FALSE(capture->GetValueAt(probe)) << time_us;
  }
  EXPECT_EQ(capture->GetLastIndex(), 60);
  EXPECT_EQ(capture->GetDurationPs(), 60 * kPeriodPs);
  EXPECT_EQ(capture->GetSamplePeriodPs(), kPeriodPs);
}

TEST(Capture, FindsTheEdgesAroundAnInstant) {
  const auto capture = MakeCapture(kPulses, {3});
  struct Case {
    int channel;
    double time_us;
    std::vector<double> edges_us;
  };
  for (const auto& [channel, time_us, edges_us] :
       {Case{0, 25, {10, 30, 50}}, Case{0, 35, {30, 50}}, Case{0, 55, {50}}, Case{0, 5, {}}, Case{1, 25, {20, 40}},
        Case{33, 25, {20, 40}}, Case{7, 25, {}}, Case{0, -1, {}}, Case{0, 61, {}}}) {
    LogicPlotPoint edges[3] = {{.time_ps = time_us * kPeriodPs}, {}, {}};
    const int found = capture->FindEdges(channel, edges[0], edges[1], edges[2]);
    ASSERT_EQ(found, edges_us.size()) << channel << " at " << time_us;
    for (int edge = 0; edge < found; ++edge) {
      EXPECT_EQ(edges[edge].time_ps, edges_us[edge] * kPeriodPs) << channel << " at " << time_us;
      const auto record =
          std::ranges::find(kPulses, static_cast<std::uint32_t>(edges_us[edge]), &TransitionRecord::index);
      EXPECT_EQ(edges[edge].value, record->value) << channel << " at " << time_us;
    }
  }
}

TEST(Capture, QuietChannelsAreSkippedAcrossManyBlocks) {
  // Channel 0 toggles at every record; channel 3 rises at record 10 and falls with the first record of block 5.
  Records records;
  for (std::uint32_t at = 0; at < 30'000; ++at) records.push_back({(at & 1) | (at >= 10 && at < 20'480 ? 8U : 0U), at});
  const auto capture = MakeCapture(records);
  EXPECT_EQ(capture->BlockCount(), 8);
  LogicPlotPoint edges[3] = {{.time_ps = 15'000 * kPeriodPs}, {}, {}};
  ASSERT_EQ(capture->FindEdges(3, edges[0], edges[1], edges[2]), 2);
  EXPECT_EQ(edges[0].time_ps, 10 * kPeriodPs);
  EXPECT_EQ(edges[1].time_ps, 20'480 * kPeriodPs);
  edges[0].time_ps = 29'000 * kPeriodPs;
  ASSERT_EQ(capture->FindEdges(3, edges[0], edges[1], edges[2]), 1);
  EXPECT_EQ(edges[0].time_ps, 20'480 * kPeriodPs);
  EXPECT_EQ(edges[0].value, 0);
}

TEST(Capture, ABlockInStorageOfOthersStartsWithoutTheirBits) {
  // Storage that blocks before used, of records and of their groups' bits.
  const std::shared_ptr<TransitionRecord[]> records(new TransitionRecord[2 * 64]);
  const std::shared_ptr<LogicMemFileBlock::Bits[]> groups(new LogicMemFileBlock::Bits[2]);
  std::fill_n(records.get(), 2 * 64, TransitionRecord{0xff, 0});
  std::fill_n(groups.get(), 2, LogicMemFileBlock::Bits{.all_set = 0xf0, .any_set = 0xff});
  LogicMemFileBlock block(records, 2 * 64, groups);
  const Records appended{{0b01, 0}, {0b11, 5}, {0b01, 9}};
  block.Append(appended);
  EXPECT_EQ(block.group(0).all_set, 0b01);
  EXPECT_EQ(block.group(0).any_set, 0b11);
  EXPECT_EQ(block.BitsOf(1, 3).all_set, 0b01);
  EXPECT_EQ(block.BitsOf(1, 3).any_set, 0b11);

  auto capture = MakeCapture({});
  capture->AddBlock(std::move(block));
  LogicPlotPoint edges[3] = {{.time_ps = 6 * kPeriodPs}, {}, {}};
  ASSERT_EQ(capture->FindEdges(1, edges[0], edges[1], edges[2]), 2);
  EXPECT_EQ(edges[0].time_ps, 5 * kPeriodPs);
  EXPECT_EQ(edges[1].time_ps, 9 * kPeriodPs);
}

TEST(Capture, QueriesAgreeWithARecordByRecordSearch) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const Records records = RandomRecords(random, 1 + random() % 20'000);
    const std::vector<std::size_t> sizes =
        round % 2 ? std::vector<std::size_t>{} : std::vector{1 + random() % 300, 4096UL};
    const auto capture = MakeCapture(records, sizes);
    ASSERT_EQ(AllRecords(*capture), records);
    const double duration = records.back().index * kPeriodPs;
    for (int probe = 0; probe < 100; ++probe) {
      const double time = std::uniform_real_distribution<double>(-0.05, 1.05)(random) * duration;
      LogicPlotPoint value{.time_ps = time};
      const auto in_force = InForce(records, time);
      ASSERT_EQ(capture->GetValueAt(value), in_force.has_value()) << time;
      if (in_force) {
        ASSERT_EQ(value, PointOf(records[*in_force]));
      }

      const int channel = static_cast<int>(random() % 8);
      LogicPlotPoint edges[3] = {{.time_ps = time}, {}, {}};
      const int found = capture->FindEdges(channel, edges[0], edges[1], edges[2]);
      ASSERT_EQ(std::vector(edges, edges + found), ReferenceEdges(records, channel, time)) << channel << " " << time;

      const double start = time;
      const double end = start + std::exp(std::uniform_real_distribution<double>(0, std::log(duration + 2))(random));
      logicpoints points(static_cast<int>(1 + random() % 1000));
      points.start_ps = start;
      points.end_ps = end;
      const std::vector<LogicColumn> expected = ReferenceColumns(records, start, end, points.pixel_num);
      ASSERT_EQ(capture->FillPoints(points), !expected.empty()) << start << " " << end;
      ASSERT_EQ(Filled(points), expected) << start << " " << end << " " << points.pixel_num;
    }
  }
}

TEST(Capture, ChangesWhereGroupsBlocksAndRunsOfBlocksMeetAreFoundAsRecordByRecord) {
  // Channel 0 changes at every record, more than 64 blocks of 4096. At one record `at`, channel 4 is low for that
  // record alone in a long high stretch, channel 5 high alone in a long low one, and channel 6 rises for good. The
  // indexes come in bursts, so that their spread within a block says little.
  constexpr std::uint32_t kCount = 66 * 4096 + 100;
  constexpr std::uint32_t kRun = 64 * 4096;
  for (const std::uint32_t at : {5U * 64, 3U * 4096 - 1, 3U * 4096, kRun - 1, kRun, kCount - 2}) {
    Records records;
    for (std::uint32_t record = 0, index = 0; record < kCount; ++record, index += record % 512 < 8 ? 997 : 1) {
      const bool here = record == at;
      records.push_back({(record & 1) | (here ? 0 : 0x10U) | (here ? 0x20U : 0) | (record >= at ? 0x40U : 0), index});
    }
    const double at_ps = records[at].index * kPeriodPs;
    const double duration = records.back().index * kPeriodPs;
    // Blocks of 4096 and blocks of a group each, whose runs are of a group's length.
    const auto full = MakeCapture(records);
    const auto small = MakeCapture(records, {64});
    for (const double span_samples : {3.0, 448.0, 4096.0, 12'500.0, 270'000.0, 2e9}) {
      for (const int width : {1920, 37}) {
        for (const double shift : {-0.01, 0.3}) {
          const double start = at_ps + (shift - 0.5) * span_samples * kPeriodPs;
          const double end = start + span_samples * kPeriodPs;
          const std::vector<LogicColumn> expected = ReferenceColumns(records, start, end, width);
          for (const LogicMemFileCp* capture : {full.get(), small.get()}) {
            logicpoints points(width);
            points.start_ps = start;
            points.end_ps = end;
            ASSERT_EQ(capture->FillPoints(points), !expected.empty());
            ASSERT_EQ(Filled(points), expected) << at << " " << capture->BlockCount() << " " << span_samples;
          }
        }
      }
    }
    for (const int channel : {0, 4, 5, 6}) {
      for (const double time : {at_ps - kPeriodPs, at_ps, at_ps + kPeriodPs, at_ps / 2, (at_ps + duration) / 2}) {
        const std::vector<LogicPlotPoint> expected = ReferenceEdges(records, channel, time);
        for (const LogicMemFileCp* capture : {full.get(), small.get()}) {
          LogicPlotPoint edges[3] = {{.time_ps = time}, {}, {}};
          const int found = capture->FindEdges(channel, edges[0], edges[1], edges[2]);
          ASSERT_EQ(std::vector(edges, edges + found), expected)
              << at << " " << channel << " " << capture->BlockCount();
        }
      }
    }
  }
}

TEST(Capture, ACaptureThatGrowsBetweenQueriesIsAnsweredAsRecordByRecord) {
  // Channel 0 changes at every record; channel 3 is high but for one record in 7,919, so that its last block is often
  // asked about before its glitch comes; channel 4 rises for good past the first run of 64 blocks of 4096.
  constexpr std::uint32_t kCount = 66 * 4096 + 100;
  Records records;
  for (std::uint32_t record = 0; record < kCount; ++record) {
    records.push_back({(record & 1) | (record % 7919 == 5000 ? 0 : 8U) | (record >= 270'000 ? 16U : 0), record});
  }
  auto capture = MakeCapture({});
  std::mt19937 random(11);
  for (std::size_t at = 0; at < records.size();) {
    const std::size_t count = std::min<std::size_t>(1 + random() % 8000, records.size() - at);
    capture->Append(std::span(records).subspan(at, count));
    at += count;
    const Records so_far(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(at));
    const double duration = so_far.back().index * kPeriodPs;
    for (const double start : {0.0, duration - 9000 * kPeriodPs}) {
      for (const int width : {3, 1920}) {
        logicpoints points(width);
        points.start_ps = start;
        points.end_ps = duration;
        const std::vector<LogicColumn> expected = ReferenceColumns(so_far, start, duration, width);
        ASSERT_EQ(capture->FillPoints(points), !expected.empty()) << at;
        ASSERT_EQ(Filled(points), expected) << at << " " << start << " " << width;
      }
    }
    for (const int channel : {3, 4}) {
      for (const double time : {0.0, duration / 2, duration}) {
        LogicPlotPoint edges[3] = {{.time_ps = time}, {}, {}};
        const int found = capture->FindEdges(channel, edges[0], edges[1], edges[2]);
        ASSERT_EQ(std::vector(edges, edges + found), ReferenceEdges(so_far, channel, time))
            << at << " " << channel << " " << time;
      }
    }
  }
}

class Columns : public testing::Test {
 protected:
  std::vector<LogicColumn> Fill(const Records& records, double start_us, double end_us, int width = 11) {
    capture_ = MakeCapture(records, {2});
    points_ = logicpoints(width);
    points_.start_ps = start_us * kPeriodPs;
    points_.end_ps = end_us * kPeriodPs;
    filled_ = capture_->FillPoints(points_);
    return Filled(points_);
  }

  std::unique_ptr<LogicMemFileCp> capture_;
  logicpoints points_;
  bool filled_ = false;
};

TEST_F(Columns, AWindowBetweenTwoTransitionsHoldsTheLevelToItsEnd) {
  EXPECT_THAT(Fill({{0, 0}, {1, 100}, {1, 200}}, 20, 30), ElementsAre(LogicColumn{-1, 0, 0, 0, 0}, LogicColumn{11}));
  EXPECT_EQ(points_.timerealmin, 20 * kPeriodPs);
  EXPECT_EQ(points_.timerealmax, 30 * kPeriodPs);
}

TEST_F(Columns, TransitionsInOneColumnAreMergedAndTheLastValueCloses) {
  // A column is a hundred samples. The level goes on after the window with the column's last value, not its first.
  const Records records{{0, 0}, {1, 501}, {3, 502}, {2, 503}, {0, 720}, {0, 2000}};
  EXPECT_THAT(Fill(records, 0, 1000), ElementsAre(LogicColumn{0, 0, 0, 0, 0}, LogicColumn{5, 0, 3, 1, 2},
                                                  LogicColumn{7, 0, 0, 0, 0}, LogicColumn{11, 0, 0, 0, 0}));
  EXPECT_THAT(Fill(records, 0, 600),
              ElementsAre(LogicColumn{0, 0, 0, 0, 0}, LogicColumn{8, 0, 3, 1, 2}, LogicColumn{11, 2, 2, 2, 2}));
}

TEST_F(Columns, ATransitionAtTheWindowsEndStillLetsTheLevelGoOn) {
  EXPECT_THAT(Fill({{0, 0}, {1, 10}, {0, 20}, {0, 30}}, 0, 10),
              ElementsAre(LogicColumn{0, 0, 0, 0, 0}, LogicColumn{10, 1, 1, 1, 1}, LogicColumn{11, 1, 1, 1, 1}));
  // Where the capture ends, the trace ends.
  EXPECT_THAT(Fill({{0, 0}, {1, 10}, {0, 20}, {0, 30}}, 25, 40),
              ElementsAre(LogicColumn{-1, 0, 0, 0, 0}, LogicColumn{3, 0, 0, 0, 0}));
}

TEST_F(Columns, AChangeInEveryColumnFillsTwoMoreThanTheWidth) {
  // Nothing between samples 1 and 10, then a record at every sample; 800 columns over 3999.5 samples.
  Records records{{0, 0}};
  for (std::uint32_t index = 11; index <= 5000; ++index) records.push_back({index & 1, index});
  const std::vector<LogicColumn> columns = Fill(records, 10.5, 4010, 800);
  ASSERT_EQ(columns.size(), 802);
  EXPECT_EQ(columns[0].x, -1);
  for (int column = 0; column < 800; ++column) ASSERT_EQ(columns[column + 1].x, column);
  EXPECT_EQ(columns[801], (LogicColumn{800, 0, 0, 0, 0}));
}

TEST_F(Columns, ARecordFarLeftOfANarrowWindowStaysInColumnMinusOne) {
  // 80 columns a sample, 30 million samples on from the last change: about -2.4e9 columns.
  EXPECT_THAT(Fill({{5, 0}, {5, 40'000'000}}, 30'000'000, 30'000'010, 801),
              ElementsAre(LogicColumn{-1, 5, 5, 5, 5}, LogicColumn{801, 5, 5, 5, 5}));
}

TEST_F(Columns, EmptyAndNarrowWindowsAreRefused) {
  const Records records{{0, 0}, {1, 10}, {1, 20}};
  for (const auto& [start_us, end_us] : {std::pair{0.0, 0.0}, {-5, 0}, {20, 30}, {25, 30}, {12.1, 12.9}, {8, 3}}) {
    EXPECT_THAT(Fill(records, start_us, end_us), ElementsAre()) << start_us << " " << end_us;
    EXPECT_FALSE(filled_);
  }
  EXPECT_FALSE(MakeCapture({})->FillPoints(points_));
}

TEST_F(Columns, AWindowIsReducedOnceUntilRecordsAreAdded) {
  Fill({{0, 0}, {1, 10}, {1, 20}}, 0, 30);
  logicpoints again(11);
  again.start_ps = points_.start_ps;
  again.end_ps = points_.end_ps;
  ASSERT_TRUE(capture_->FillPoints(again));
  EXPECT_EQ(Filled(again), Filled(points_));
  capture_->Append({0, 25});
  ASSERT_TRUE(capture_->FillPoints(again));
  EXPECT_EQ(Filled(again).back(), (LogicColumn{8, 0, 0, 0, 0}));
}

TEST(CaptureList, AnswersForNamesThatAreNotOpen) {
  LogicLoadFileMng open;
  ASSERT_NE(open.Add(MakeCapture(kPulses)), nullptr);
  EXPECT_EQ(open.Add(MakeCapture(kPulses)), nullptr);
  EXPECT_EQ(open.GetDurationPs("capture"), 60 * kPeriodPs);
  EXPECT_EQ(open.GetDurationPs("Capture"), 1e6);
  EXPECT_EQ(open.GetSamplePeriodPs("other"), 1000);
  logicpoints points(10);
  points.end_ps = 1e9;
  LogicPlotPoint probe{.time_ps = 1e6};
  EXPECT_FALSE(open.FillPoints("other", points));
  EXPECT_FALSE(open.GetValueAt("other", probe));
  EXPECT_EQ(open.FindEdges("other", 0, probe, probe, probe), 0);
  EXPECT_TRUE(open.FillPoints("capture", points));
  open.Remove("capture");
  EXPECT_FALSE(open.Contains("capture"));
}

TEST(CaptureList, NamesBoardCapturesByRateCountAndTheNextNumber) {
  LogicLoadFileMng open;
  const auto add = [&](std::uint32_t rate, std::uint64_t count) {
    return open.Add(MakeBoardCapture(open, rate, 8, count))->name();
  };
  EXPECT_EQ(add(100'000'000, 1'048'576), "100 MHz,1M Samples[1]");
  EXPECT_EQ(add(100'000'000, 1'048'576), "100 MHz,1M Samples[2]");
  EXPECT_EQ(add(100'000'000, 2'097'152), "100 MHz,2M Samples[1]");
  open.Remove("100 MHz,1M Samples[1]");
  EXPECT_EQ(add(100'000'000, 1'048'576), "100 MHz,1M Samples[3]");
  // Rates that read alike are numbered together, so that names stay unique.
  EXPECT_EQ(add(12'000'000, 1'048'576), "12 MHz,1M Samples[1]");
  EXPECT_EQ(add(12'500'000, 1'048'576), "12 MHz,1M Samples[2]");
  EXPECT_EQ(add(500'000, 512), "500 KHz,0K Samples[1]");
  EXPECT_EQ(add(999'999, 2'097'152'000), "999 KHz,2000M Samples[1]");
  EXPECT_EQ(open.Find("12 MHz,1M Samples[2]")->info().sample_rate, 12'500'000);
  EXPECT_EQ(open.Find("12 MHz,1M Samples[2]")->requested_count(), 1'048'576);
}

TEST(ChannelRecords, KeepNamesWithinTheirAreaAndEveryChannelNamed) {
  LogicMemFileInfo info{.channel_count = 16};
  info.AddChannel(3, std::string(40, 'x'), false, 77);
  info.AddChannel(3, "again", true, 0);
  // A character of two bytes that would be cut in half is left out whole.
  info.AddChannel(4, std::string(30, 'y') + "\xC3\xA9", true, 0);
  EXPECT_EQ(info.channels[0], MakeChannelRecord(3, std::string(31, 'x'), false, 77));
  EXPECT_EQ(info.channels[0].Name(), std::string(31, 'x'));
  EXPECT_EQ(info.channels[2].Name(), std::string(30, 'y'));

  info.SetChannelName(std::string(300, 'z'), 3);
  EXPECT_EQ(info.channels[0].Name(), std::string(254, 'z'));
  EXPECT_EQ(info.channels[1].Name(), std::string(254, 'z'));
  info.SetChannelName("Clock", 9);
  EXPECT_EQ(info.FindChannel(9)->Name(), "Clock");

  info.FillMissingChannels();
  ASSERT_EQ(info.channels.size(), 17);
  EXPECT_EQ(info.FindChannel(0)->Name(), "Channel 0");
  EXPECT_EQ(info.FindChannel(15)->Name(), "Channel 15");
  EXPECT_EQ(*info.FindChannel(15), MakeChannelRecord(15, "Channel 15", true, 0));
  EXPECT_EQ(info.FindChannel(16), nullptr);
}

TEST(ValueText, GroupsBinaryDigitsByFour) {
  EXPECT_EQ(BinaryDigits(0), "0");
  EXPECT_EQ(BinaryDigits(5), "101");
  EXPECT_EQ(FormatBinaryGrouped("101", 8), " 0000 0101");
  EXPECT_EQ(FormatBinaryGrouped(BinaryDigits(0x8001), 16), " 1000 0000 0000 0001");
  EXPECT_EQ(FormatBinaryGrouped("110011", 4), " 1100 11");
}

}  // namespace
}  // namespace korvane::test
