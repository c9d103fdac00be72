#include <mutex>

#include "logicmng/source/logic_source.h"
#include "tests/device/rig.h"
#include "tests/logicmng/pattern.h"

namespace korvane::test {
namespace {

/// A source of one simulated board, and the reports of its captures.
class LogicRig {
 public:
  explicit LogicRig(std::string_view model, const BoardOptions& options = PatientOptions())
      : LogicRig(simulator::ModelNamed(model), options) {}
  explicit LogicRig(const simulator::BoardModel& model, const BoardOptions& options = PatientOptions())
      : rig_(options), board(rig_.Ready(model)) {
    source = BasicLogicUsbWave::Create(rig_.DeviceOf(board), [this](const LogicCaptureReport& report) {
      const std::lock_guard lock(mutex_);
      reports_.push_back(report);
    });
  }

  /// Waits for the last report of the capture under way.
  LogicCaptureReport LastReport() {
    LogicCaptureReport last;
    EXPECT_TRUE(WaitFor([&] {
      const std::lock_guard lock(mutex_);
      if (reports_.empty() || !(reports_.back().finished || reports_.back().aborted)) return false;
      last = reports_.back();
      return true;
    }));
    return last;
  }
  std::vector<LogicCaptureReport> Reports() const {
    const std::lock_guard lock(mutex_);
    return reports_;
  }
  void ClearReports() {
    const std::lock_guard lock(mutex_);
    reports_.clear();
  }
  std::vector<simulator::Command> LogicCommands() const {
    std::vector<simulator::Command> commands;
    for (const auto& command : board.Commands()) {
      if (command.board == 8) commands.push_back(command);
    }
    return commands;
  }
  std::shared_ptr<BasicUsbDev> Device() const { return rig_.DeviceOf(board); }

 private:
  Rig rig_;

 public:
  simulator::Board& board;
  std::unique_ptr<BasicLogicUsbWave> source;

 private:
  mutable std::mutex mutex_;
  std::vector<LogicCaptureReport> reports_;
};

std::vector<TransitionRecord> AllRecords(const LogicMemFileCp& capture) {
  std::vector<TransitionRecord> records;
  for (std::uint64_t at = 0; at < capture.RecordCount(); ++at) records.push_back(capture.Record(at));
  return records;
}

LogicMemFileCp EmptyCapture(int width, std::uint32_t rate) {
  return LogicMemFileCp("capture", {.channel_count = static_cast<std::uint16_t>(width), .sample_rate = rate});
}

struct Case {
  std::string_view model;
  int width;
  std::uint64_t lead_in;
  std::uint64_t count;
  int board_width = 0;  ///< What the board's logic section says, where it differs from the model's.
};

simulator::BoardModel ModelOf(const Case& c) {
  simulator::BoardModel model = simulator::ModelNamed(c.model);
  if (c.board_width != 0) model.logic->width = c.board_width;
  return model;
}

// Each a million samples or more at the first rate, so that the capture runs over many chunks, and a chunk boundary
// falls inside the pulses of every channel.
class EveryEdge : public testing::TestWithParam<Case> {};

TEST_P(EveryEdge, OfThePatternIsInTheCaptureAcrossChunks) {
  const Case& c = GetParam();
  LogicRig rig(ModelOf(c));
  ASSERT_NE(rig.source, nullptr);
  rig.source->SetWidth(c.width);
  rig.source->SetRequestedCount(c.count);
  ASSERT_EQ(rig.source->GetWidth(), c.width);
  ASSERT_EQ(rig.source->LeadInSamples(), c.lead_in);
  ASSERT_LT(rig.source->ChunkSamples() * 4, c.count);

  LogicMemFileCp capture = EmptyCapture(c.width, rig.source->GetRate());
  ASSERT_TRUE(rig.source->Start(capture));
  const LogicCaptureReport last = rig.LastReport();
  EXPECT_TRUE(last.finished);
  EXPECT_FALSE(last.aborted);
  EXPECT_EQ(last.processed, c.count);
  EXPECT_EQ(last.Percent(), 100);
  EXPECT_EQ(last.capacity, capture.BlockCount() * kBlockRecords);
  EXPECT_FALSE(rig.source->IsStarted());

  EXPECT_EQ(WithoutStaleRecord(AllRecords(capture)),
            PatternRecords(rig.board.logic_pattern(), c.width, c.count - c.lead_in));
  for (const auto& report : rig.Reports()) EXPECT_LE(report.processed, c.count);
  EXPECT_GT(rig.Reports().size(), 4U);  // one a chunk

  // The start as the family sends it, and the stop after a complete capture too.
  std::vector<int> codes;
  for (const auto& command : rig.LogicCommands()) codes.push_back(command.code);
  const bool ombe = c.model.starts_with("Ombe205");
  const std::vector<int> expected = ombe ? std::vector<int>{18, 1, 130, 8, 2, 16} : std::vector<int>{18, 1, 8, 2, 16};
  EXPECT_EQ(codes, expected);
  if (ombe) {
    EXPECT_EQ(rig.LogicCommands()[2].value, static_cast<std::uint32_t>(c.width));
  }
  EXPECT_EQ(rig.LogicCommands()[ombe ? 4 : 3].value, static_cast<std::uint32_t>(c.count));
}

INSTANTIATE_TEST_SUITE_P(Families, EveryEdge,
                         testing::Values(Case{"Ombe205B", 8, 2048, 1'000'003}, Case{"Ombe205B", 16, 1024, 1 << 20},
                                         Case{"Ombe205X", 8, 2048, 1 << 20},  // commands most significant byte first
                                         Case{"Kelv-LA3", 16, 0, 3 << 20},
                                         Case{"Kelv-LA3", 8, 0, 3 << 20, 8}));  // a byte a sample, by the width byte

TEST(LogicSource, ReleasesTheBoardAfterEachCaptureAndCapturesAgain) {
  LogicRig rig("Ombe205B");
  rig.source->SetRequestedCount(100'000);
  for (int round = 0; round < 2; ++round) {
    LogicMemFileCp capture = EmptyCapture(8, rig.source->GetRate());
    ASSERT_TRUE(rig.source->Start(capture));
    EXPECT_TRUE(rig.LastReport().finished);
    EXPECT_TRUE(WaitFor([&] { return !rig.Device()->IsOpen(); }));
    EXPECT_EQ(WithoutStaleRecord(AllRecords(capture)), PatternRecords(rig.board.logic_pattern(), 8, 100'000 - 2048));
    rig.ClearReports();
  }
  EXPECT_EQ(rig.board.Logic().captures, 2);
}

TEST(LogicSource, StopKeepsWhatCameWithAnEndRecord) {
  LogicRig rig("Ombe205B");
  // The board holds back after the beginning of the sixth chunk, which lies in a read that has not ended.
  constexpr std::uint64_t kSent = 5 * 32'768 + 1000;
  rig.board.ChangeFaults([&](simulator::Faults& faults) { faults.stall_stream_at = kSent; });
  rig.source->SetRequestedCount(1 << 20);
  LogicMemFileCp capture = EmptyCapture(8, rig.source->GetRate());
  ASSERT_TRUE(rig.source->Start(capture));
  ASSERT_TRUE(
      WaitFor([&] { return !rig.Reports().empty() && rig.Reports().back().processed >= std::uint64_t{5} * 32'768; }));
  rig.source->Stop();
  const LogicCaptureReport last = rig.LastReport();
  EXPECT_TRUE(last.finished);
  EXPECT_EQ(last.processed, kSent);
  EXPECT_EQ(WithoutStaleRecord(AllRecords(capture)), PatternRecords(rig.board.logic_pattern(), 8, kSent - 2048));
  EXPECT_EQ(rig.LogicCommands().back().code, 16);
}

TEST(LogicSource, AStartThatStillWaitsForTheBoardEndsWithOneReportWhenStopped) {
  LogicRig rig("Ombe205B");
  rig.board.ChangeFaults([](simulator::Faults& faults) { faults.silent_identifications = 1000; });
  LogicMemFileCp capture = EmptyCapture(8, rig.source->GetRate());
  ASSERT_TRUE(rig.source->Start(capture));
  EXPECT_TRUE(rig.source->IsStarted());
  rig.source->Stop();
  EXPECT_TRUE(rig.LastReport().finished);
  EXPECT_EQ(rig.Reports().size(), 1U);
  EXPECT_EQ(capture.RecordCount(), 0U);
}

TEST(LogicSource, AStallOrAPulledCableAbortsOnceAndReleasesTheBoard) {
  BoardOptions options = PatientOptions();
  options.timing.chunk_limit = std::chrono::milliseconds(300);
  for (const bool unplug : {false, true}) {
    LogicRig rig("Kelv-LA3", options);
    rig.board.ChangeFaults(
        [&](simulator::Faults& faults) { (unplug ? faults.unplug_stream_at : faults.stall_stream_at) = 3 * 131'072; });
    rig.source->SetRequestedCount(4 << 20);
    LogicMemFileCp capture = EmptyCapture(16, rig.source->GetRate());
    ASSERT_TRUE(rig.source->Start(capture));
    const LogicCaptureReport last = rig.LastReport();
    EXPECT_TRUE(last.aborted) << unplug;
    EXPECT_FALSE(last.finished);
    EXPECT_EQ(last.processed, 0U);
    EXPECT_FALSE(last.reason.empty());
    const auto reports = rig.Reports();
    EXPECT_EQ(std::ranges::count_if(reports, [](const auto& r) { return r.aborted || r.finished; }), 1);
    EXPECT_FALSE(rig.source->IsStarted());
    if (!unplug) {
      EXPECT_EQ(rig.LogicCommands().back().code, 16);
      EXPECT_TRUE(WaitFor([&] { return !rig.Device()->IsOpen(); }));
    }
  }
}

TEST(LogicSource, AStallOrAPulledCableHandsOnEverySampleThatCameBeforeIt) {
  BoardOptions options = PatientOptions();
  options.timing.chunk_limit = std::chrono::milliseconds(300);
  for (const bool unplug : {false, true}) {
    SCOPED_TRACE(unplug ? "unplugged" : "stalled");
    LogicRig rig("Ombe205B", options);
    constexpr std::uint64_t kSent = 5 * 32'768 + 1000;  // in the middle of the sixth chunk
    rig.board.ChangeFaults(
        [&](simulator::Faults& faults) { (unplug ? faults.unplug_stream_at : faults.stall_stream_at) = kSent; });
    rig.source->SetRequestedCount(1 << 20);
    LogicMemFileCp capture = EmptyCapture(8, rig.source->GetRate());
    ASSERT_TRUE(rig.source->Start(capture));
    EXPECT_TRUE(rig.LastReport().aborted);
    std::uint64_t processed = 0;
    for (const auto& report : rig.Reports()) {
      if (!report.aborted) processed = std::max(processed, report.processed);
    }
    EXPECT_EQ(processed, kSent);
    // Up to the last change before the end.
    std::vector<TransitionRecord> expected = PatternRecords(rig.board.logic_pattern(), 8, kSent - 2048);
    expected.pop_back();
    EXPECT_EQ(WithoutStaleRecord(AllRecords(capture)), expected);
  }
}

TEST(LogicSource, AHeldBoardRefusesTheStartWithoutAReport) {
  LogicRig rig("Ombe205B");
  rig.board.SetHeld(true);
  LogicMemFileCp capture = EmptyCapture(8, rig.source->GetRate());
  EXPECT_FALSE(rig.source->Start(capture));
  EXPECT_FALSE(rig.source->IsStarted());
  EXPECT_TRUE(rig.Reports().empty());
}

TEST(LogicSource, SettingsAndChunksFollowTheFamily) {
  LogicRig ombe("Ombe205B");
  const auto& rates = ombe.source->Rates();
  ASSERT_GE(rates.size(), 2U);
  EXPECT_TRUE(ombe.source->IsWidthSelectable());
  ombe.source->SetWidth(12);
  EXPECT_EQ(ombe.source->GetWidth(), 8);
  ombe.source->SetRate(rates[0] + 1);  // not one of the board's
  EXPECT_EQ(ombe.source->GetRate(), rates[0]);
  EXPECT_EQ(ombe.source->ChunkSamples(), 65'536U / 2);
  ombe.source->SetRate(rates.back());
  EXPECT_EQ(ombe.source->ChunkSamples(), std::min<std::uint64_t>(rates.back() / rates[0] * 65'536 / 2, 1 << 20));
  ombe.source->SetRequestedCount(1000);
  EXPECT_EQ(ombe.source->ChunkSamples(), 1000U);

  LogicRig kelv("Kelv-LA3");
  EXPECT_FALSE(kelv.source->IsWidthSelectable());
  kelv.source->SetWidth(8);
  EXPECT_EQ(kelv.source->GetWidth(), 16);
  kelv.source->SetRate(kelv.source->Rates().back());
  EXPECT_EQ(kelv.source->ChunkSamples(), 1'048'576U);  // the family's most
}

TEST(LogicSource, ABoardWithoutASoundLogicSectionHasNoSource) {
  Rig rig;
  const simulator::Board& scope = rig.Ready("Ombe210B");
  EXPECT_EQ(BasicLogicUsbWave::Create(rig.DeviceOf(scope), {}), nullptr);
  EXPECT_EQ(BasicLogicUsbWave::Create(nullptr, {}), nullptr);
}

TEST(LogicSource, TheFamilyIsTheModelName) {
  EXPECT_EQ(BasicLogicUsbWave::FamilyOf("Ombe205X(11)"), LogicFamily::kOmbe205);
  EXPECT_EQ(BasicLogicUsbWave::FamilyOf("Ombe20(11)"), LogicFamily::kKelv);
  EXPECT_EQ(BasicLogicUsbWave::FamilyOf("Kelv-LA3(12)"), LogicFamily::kKelv);
}

}  // namespace
}  // namespace korvane::test
