#include "logicmng/files/logic_convert.h"
#include "logicmng/files/logic_file.h"
#include "tests/logicmng/fixtures.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

std::string Header(u32 rate, u16 channels, u32 channel_records, u32 run_bytes) {
  return std::string("LOGIC\0\0\0", 8) +
         Bytes(u32{1}, rate, channels, u16((channels + 7) / 8), channel_records, run_bytes);
}
std::string Channel(u16 number, std::string name, u16 visible = 1, u32 kept = 0, const std::string& tag = "CHANNEL") {
  name.resize(255, '\0');
  return tag + std::string(1, '\0') + Bytes(number, visible) + name + Bytes(kept, u32{0});
}

class LogicFiles : public testing::Test, public ProgressTarget {
 protected:
  void SetProgress(int percent) override { progress_.push_back(percent); }

  Result<LoadedLogicFile> Load(const std::string& bytes) {
    progress_.clear();
    return AdvNLogicFileLoad::Load(folder_.Write("in.logic", bytes), this);
  }
  Status Save(const LogicMemFileCp& capture, const std::filesystem::path& path, LogicExport request = {}) {
    progress_.clear();
    request.path = path;
    return AdvNLogicFileConver::Convert(capture, request, this);
  }

  const TempFolder folder_;
  const std::filesystem::path path_ = folder_ / "out.logic";
  std::vector<int> progress_;
};

TEST_F(LogicFiles, AreWrittenAsTheLayoutSays) {
  auto capture = MakeCapture({{0x00, 0}, {0x1FF, 5}, {0x01, 9}}, {}, 100'000'000);
  capture->info().AddChannel(0, "Clock", true, 7);
  capture->info().AddChannel(1, "Data", false, 0);
  ASSERT_THAT(Save(*capture, path_), Succeeds());
  // Values above 255 keep their low 8 bits.
  EXPECT_EQ(Contents(path_), Header(100'000'000, 8, 2, 15) + Channel(0, "Clock", 1, 7) + Channel(1, "Data", 0) +
                                 Bytes(u8{0}, u32{0}) + Bytes(u8{0xFF}, u32{5}) + Bytes(u8{1}, u32{9}));

  capture = MakeCapture({{0x1234, 0}, {0xABCDE, 70'000}}, {}, 12'500'000, 16);
  ASSERT_THAT(Save(*capture, path_), Succeeds());
  EXPECT_EQ(Contents(path_),
            Header(12'500'000, 16, 0, 12) + Bytes(u16{0x1234}, u32{0}) + Bytes(u16{0xBCDE}, u32{70'000}));

  capture = MakeCapture({{0xABCDE, 3}}, {}, 5, 32);
  ASSERT_THAT(Save(*capture, path_), Succeeds());
  EXPECT_EQ(Contents(path_), Header(5, 32, 0, 8) + Bytes(u32{0xABCDE}, u32{3}));
}

TEST_F(LogicFiles, ReadBackWhatTheyHold) {
  const Records records = RandomRecords(*std::make_unique<std::mt19937>(3), 10'000);
  auto capture = MakeCapture(records, {}, kRate, 8);
  capture->info().AddChannel(5, "Strobe", false, 42);
  const auto path = folder_ / "Saved.LOGIC";
  ASSERT_THAT(Save(*capture, path), Succeeds());
  EXPECT_THAT(progress_, ElementsAre(0, 33, 66, 100));

  progress_.clear();
  const Result<LoadedLogicFile> loaded = AdvNLogicFileLoad::Load(path, this);
  ASSERT_THAT(loaded, Succeeds());
  EXPECT_THAT(progress_, ElementsAre(0, 33, 66, 100));
  EXPECT_FALSE(loaded->truncated);
  const LogicMemFileCp& copy = *loaded->capture;
  EXPECT_EQ(AllRecords(copy), records);
  EXPECT_EQ(copy.name(), path.string());
  EXPECT_EQ(copy.info().sample_rate, kRate);
  EXPECT_EQ(copy.info().channel_count, 8);
  // Every channel gets a record, so that each can be renamed.
  ASSERT_EQ(copy.info().channels.size(), 8);
  EXPECT_EQ(copy.info().channels[0], MakeChannelRecord(5, "Strobe", false, 42));
  EXPECT_EQ(copy.info().FindChannel(7)->Name(), "Channel 7");
}

TEST_F(LogicFiles, LoadHandWrittenBytesBlockByBlock) {
  std::string runs;
  for (u32 index = 0; index < 4097; ++index) runs += Bytes(u16(index & 3 ? 0x8000 : 1), index);
  const Result<LoadedLogicFile> loaded = Load(Header(48'000, 16, 1, 6 * 4097) + Channel(15, "Last") + runs);
  ASSERT_THAT(loaded, Succeeds());
  EXPECT_THAT(progress_, ElementsAre(0, 50, 100));
  const LogicMemFileCp& capture = *loaded->capture;
  ASSERT_EQ(capture.BlockCount(), 2);
  EXPECT_EQ(capture.Block(1).size(), 1);
  EXPECT_EQ(capture.Record(4096), (TransitionRecord{1, 4096}));
  EXPECT_EQ(capture.Record(4095), (TransitionRecord{0x8000, 4095}));
  EXPECT_EQ(capture.info().channels.size(), 16);
  EXPECT_EQ(capture.info().channels[0].Name(), "Last");

  // Without records, and with records whose value or index repeats.
  const Result<LoadedLogicFile> empty = Load(Header(48'000, 8, 0, 0));
  ASSERT_THAT(empty, Succeeds());
  EXPECT_EQ(empty->capture->RecordCount(), 0);
  EXPECT_THAT(progress_, ElementsAre(0, 100));
  ASSERT_THAT(Load(Header(1, 8, 0, 15) + Bytes(u8{1}, u32{0}, u8{2}, u32{0}, u8{2}, u32{0})), Succeeds());
}

TEST_F(LogicFiles, ThatWereCutShortLoadAsFarAsTheyGo) {
  const std::string head = Header(1000, 8, 1, 20) + Channel(0, "A");
  const Result<LoadedLogicFile> loaded = Load(head + Bytes(u8{1}, u32{0}, u8{0}, u32{4}) + "\x01\x09");
  ASSERT_THAT(loaded, Succeeds());
  EXPECT_TRUE(loaded->truncated);
  EXPECT_THAT(AllRecords(*loaded->capture), ElementsAre(TransitionRecord{1, 0}, TransitionRecord{0, 4}));

  // A header that promises 4 GiB of records does not make the reader ask for them.
  const Result<LoadedLogicFile> promised = Load(Header(1000, 8, 0, 0xFFFF'FFFF) + Bytes(u8{1}, u32{0}));
  ASSERT_THAT(promised, Succeeds());
  EXPECT_EQ(promised->capture->RecordCount(), 1);
}

TEST_F(LogicFiles, MendNamesAndFlags) {
  std::string unterminated = Channel(2, "", 7);
  std::fill_n(unterminated.begin() + 12, 255, 'A');
  const Result<LoadedLogicFile> loaded = Load(Header(1000, 8, 1, 0) + unterminated);
  ASSERT_THAT(loaded, Succeeds());
  LogicChannelRecord mended = MakeChannelRecord(2, "", true, 0);
  mended.SetName(std::string(254, 'A'));
  EXPECT_EQ(loaded->capture->info().channels[0], mended);
}

TEST_F(LogicFiles, ThatAreDamagedAreRefused) {
  const std::string record = Bytes(u8{1}, u32{0});
  for (const auto& [bytes, reason] : std::vector<std::pair<std::string, std::string>>{
           {"", "not a .logic file"},
           {Header(1000, 8, 0, 0).substr(0, 27), "not a .logic file"},
           {"LOGIX" + Header(1000, 8, 0, 0).substr(5), "not a .logic file"},
           {Header(0, 8, 0, 5) + record, "sample rate is 0"},
           {Header(1000, 0, 0, 5) + record, "declares 0 channels"},
           {Header(1000, 12, 0, 8) + record, "declares 12 channels"},
           {Header(1000, 40, 0, 8) + record, "declares 40 channels"},
           {Header(1000, 8, 3, 0) + Channel(0, "a") + Channel(1, "b"), "declares 3 channel records"},
           {Header(1000, 8, 25'000'000, 0), "declares 25000000 channel records"},
           {Header(1000, 8, 1, 0) + Channel(0, "a", 1, 0, "CHANNEX"), "channel record is damaged"},
           {Header(1000, 8, 0, 15) + Bytes(u8{0}, u32{0}, u8{1}, u32{10}, u8{0}, u32{9}), "Transition 3 goes back"},
       }) {
    const Result<LoadedLogicFile> loaded = Load(bytes);
    EXPECT_THAT(loaded, FailsWith((folder_ / "in.logic").string(), reason)) << reason;
    EXPECT_EQ(progress_.back(), ProgressTarget::kFailed) << reason;
  }
  for (const char* name : {"in.csv", "in.txt", "in"}) {
    EXPECT_FALSE(AdvNLogicFileLoad::Load(folder_.Write(name, Header(1000, 8, 0, 0))));
  }
  EXPECT_THAT(AdvNLogicFileLoad::Load(folder_ / "missing.logic"), FailsWith("missing.logic", "No such file"));
}

TEST_F(LogicFiles, ReportFailedWritesAndKeepTheOldFile) {
  const auto capture = MakeCapture({{0, 0}, {1, 1}, {0, 2}});
  EXPECT_THAT(Save(*capture, folder_ / "missing" / "out.logic"), FailsWith("missing/out.logic", "No such file"));
  EXPECT_EQ(progress_.back(), ProgressTarget::kFailed);
  EXPECT_THAT(Save(*capture, folder_ / "out.txt"), FailsWith("out.txt", ".logic or .csv"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out.txt"));

  ASSERT_THAT(Save(*capture, path_), Succeeds());
  const std::string old = Contents(path_);
  Records many;
  for (u32 index = 0; index < 100'000; ++index) many.push_back({index & 1, index});
  {
    const FullDisk full(100'000);
    EXPECT_THAT(Save(*MakeCapture(many), path_), FailsWith(path_.string(), "File too large"));
  }
  EXPECT_EQ(Contents(path_), old);
}

TEST_F(LogicFiles, RefuseWhatTheirFieldsCannotHold) {
  const LogicMemFileInfo eight{.channel_count = 8, .sample_rate = 1000};
  const LogicMemFileInfo sixteen{.channel_count = 16, .sample_rate = 1000};
  AdvLogicFile file;
  EXPECT_THAT(file.CanHold(eight, 858'993'459), Succeeds());
  EXPECT_FALSE(file.CanHold(eight, 858'993'460));
  EXPECT_THAT(file.CanHold(sixteen, 715'827'882), Succeeds());
  EXPECT_FALSE(file.CanHold(sixteen, 715'827'883));

  EXPECT_THAT(file.OpenWrite(path_, {.channel_count = 12, .sample_rate = 1000}), FailsWith("out.logic", "12 channels"));
  EXPECT_THAT(file.OpenWrite(path_, {.channel_count = 8, .sample_rate = 0}), FailsWith("out.logic", "sample rate"));
  EXPECT_FALSE(file.Append(Records{{0, 0}}));
  EXPECT_FALSE(file.CloseWrite());
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(LogicFiles, AreOneFileAtATime) {
  const LogicMemFileInfo info{.channel_count = 8, .sample_rate = 1000};
  AdvLogicFile file;
  ASSERT_THAT(file.OpenWrite(path_, info), Succeeds());
  EXPECT_FALSE(file.OpenWrite(folder_ / "other.logic", info));
  EXPECT_FALSE(file.OpenRead(path_));
  ASSERT_THAT(file.Append(Records{{3, 0}, {4, 8}}), Succeeds());
  // What was appended is complete when the file is closed early.
  ASSERT_THAT(file.CloseWrite(), Succeeds());
  EXPECT_EQ(Contents(path_), Header(1000, 8, 0, 10) + Bytes(u8{3}, u32{0}, u8{4}, u32{8}));

  ASSERT_THAT(file.OpenRead(path_), Succeeds());
  EXPECT_FALSE(file.OpenWrite(folder_ / "other.logic", info));
  EXPECT_EQ(file.GetRecordCount(), 2);
  LogicMemFileBlock block(1);
  EXPECT_THAT(file.ReadRecords(block, 1, 5), Succeeds());
  EXPECT_THAT(block.records(), ElementsAre(TransitionRecord{4, 8}));
  EXPECT_EQ(*file.ReadRecords(block, 2, 5), 0);
  file.CloseRead();
  EXPECT_THAT(file.OpenWrite(folder_ / "other.logic", info), Succeeds());
}

class CsvExport : public LogicFiles {
 protected:
  std::string Export(const LogicMemFileCp& capture, const LogicExport& request) {
    EXPECT_THAT(Save(capture, csv_, request), Succeeds());
    return Contents(csv_);
  }

  const std::filesystem::path csv_ = folder_ / "out.CSV";
};

TEST_F(CsvExport, WritesOneRowPerTransition) {
  using enum LogicCsvFormat;
  struct Case {
    bool time_mode;
    LogicCsvFormat format;
    std::uint32_t rate;
    TransitionRecord record;
    std::string text;
  };
  for (const auto& [time_mode, format, rate, record, text] : {
           Case{true, kHex, 100'000'000, {0x1F, 3}, "Time[ps],Data[Hex]\r\n30000.000000,1f\r\n"},
           Case{false, kBinary, 100'000'000, {5, 12}, "Count,Data[Bin]\r\n12,101\r\n"},
           Case{false, kBinary, 100'000'000, {0, 12}, "Count,Data[Bin]\r\n12,0\r\n"},
           Case{false, kDecimal, 1000, {65'535, 4'000'000'000}, "Count,Data[Dec]\r\n4000000000,65535\r\n"},
           Case{true, kDecimal, 3'000'000, {300, 1}, "Time[ps],Data[Dec]\r\n333333.333333,300\r\n"},
           Case{true, kDecimal, 3'000'000, {300, 2}, "Time[ps],Data[Dec]\r\n666666.666667,300\r\n"},
           // 1907348.6328125 lies half way, and goes to the even digit as with printf.
           Case{true, kDecimal, 524'288, {1, 1}, "Time[ps],Data[Dec]\r\n1907348.632812,1\r\n"},
           Case{true, kDecimal, 524'288, {1, 3}, "Time[ps],Data[Dec]\r\n5722045.898438,1\r\n"},
           Case{true, kDecimal, 233, {1, 4'294'967'295}, "Time[ps],Data[Dec]\r\n18433336030042918454.935622,1\r\n"},
           Case{true,
                kHex,
                100'000'000,
                {0xFFFF, 2'097'151'999},
                "Time[ps],Data[Hex]\r\n20971519990000.000000,ffff\r\n"},
           Case{true,
                kBinary,
                1,
                {0xA5, 4'294'967'295},
                "Time[ps],Data[Bin]\r\n4294967295000000000000.000000,10100101\r\n"},
       }) {
    EXPECT_EQ(Export(*MakeCapture({record}, {}, rate), {.options = {time_mode, format}}), text);
  }
}

TEST_F(CsvExport, ARangeStartsWithTheRecordInForce) {
  // Blocks of two records: the gap between 10 and 20 lies between two blocks.
  const auto capture = MakeCapture({{0, 0}, {1, 10}, {3, 20}, {2, 30}, {0, 40}, {1, 50}, {1, 60}}, {2});
  const auto rows = [&](double start_us, double end_us) {
    const std::string text = Export(
        *capture,
        {.options = {false, LogicCsvFormat::kDecimal}, .start_ps = start_us * kPeriodPs, .end_ps = end_us * kPeriodPs});
    EXPECT_TRUE(text.starts_with("Count,Data[Dec]\r\n"));
    return text.substr(17);
  };
  EXPECT_EQ(rows(15, 45), "10,1\r\n20,3\r\n30,2\r\n40,0\r\n");
  EXPECT_THAT(progress_, ElementsAre(0, 33, 66, 100));
  EXPECT_EQ(rows(15, 40), "10,1\r\n20,3\r\n30,2\r\n40,0\r\n");
  EXPECT_EQ(rows(45, 1000), "40,0\r\n50,1\r\n60,1\r\n");
  EXPECT_EQ(rows(-10, 15), "0,0\r\n10,1\r\n");
  EXPECT_EQ(rows(61, 100), "");
  EXPECT_EQ(rows(-10, -5), "");
  EXPECT_EQ(rows(30, 20), "");
  EXPECT_EQ(rows(0, 0), "0,0\r\n10,1\r\n20,3\r\n30,2\r\n40,0\r\n50,1\r\n60,1\r\n");
  EXPECT_THAT(progress_, ElementsAre(0, 25, 50, 75, 100));

  EXPECT_EQ(Export(*MakeCapture({{0, 0}, {1, 10}}), {}), "Time[ps],Data[Hex]\r\n0.000000,0\r\n10000000.000000,1\r\n");
  EXPECT_THAT(progress_, ElementsAre(0, 100));
}

TEST_F(CsvExport, RefusesUnknownFormatsAndLoading) {
  EXPECT_THAT(Save(*MakeCapture({{0, 0}}), csv_, {.options = {true, LogicCsvFormat{1}}}),
              FailsWith("out.CSV", "data format"));
  EXPECT_FALSE(std::filesystem::exists(csv_));
  ASSERT_THAT(Save(*MakeCapture({{0, 0}}), csv_), Succeeds());
  EXPECT_THAT(AdvNLogicFileLoad::Load(csv_), FailsWith("out.CSV", "cannot be loaded"));
}

}  // namespace
}  // namespace korvane::test
