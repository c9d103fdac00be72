#include <clocale>
#include <cstdlib>

#include "tests/wavefile/fixtures.h"
#include "wavefile/formats/csv_file.h"
#include "wavefile/formats/spectrum_csv_file.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;

class CsvFormats : public testing::Test {
 protected:
  const TempFolder folder_;
  const std::filesystem::path path_ = folder_ / "a.csv";
};

TEST_F(CsvFormats, WritesRowsAndCompletesTheFirstLineAtTheEnd) {
  const std::vector<double> volts{0.5, -0.25, 0.0123456};
  const WaveUpdateMsg frame = MakeFrame(volts, SampleFormat::kDouble);
  {
    AdvCsvFile file;
    ASSERT_THAT(file.OpenWrite(path_), Succeeds());
    ASSERT_THAT(file.WriteSamples(frame, 0, 0), Succeeds());
    ASSERT_THAT(file.WriteFrame(frame), Succeeds());
    ASSERT_THAT(file.WriteSamples(frame, 1, 1), Succeeds());
  }
  EXPECT_EQ(Contents(path_), CsvFirstLine("sample,1000000,length,4") +
                                 "Time(ns),Vol(V)\r\n00000000.000000,0.500000\r\n00001000.000000,-0.250000\r\n"
                                 "00002000.000000,0.012346\r\n00003000.000000,-0.250000\r\n");
}

TEST_F(CsvFormats, IgnoresALocaleWithDecimalCommas) {
  ASSERT_EQ(std::system(("localedef -i de_DE -f ISO-8859-1 " + (folder_ / "commas").string()).c_str()), 0);
  setenv("LOCPATH", folder_.Path().c_str(), 1);
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_TRUE(std::setlocale(LC_NUMERIC, "commas"));
  EXPECT_EQ(std::to_string(0.5), "0,500000");

  const std::vector<double> volts{1234.5};
  Save<AdvCsvFile>(path_, MakeFrame(volts, SampleFormat::kDouble));
  EXPECT_EQ(Contents(path_),
            CsvFirstLine("sample,1000000,length,1") + "Time(ns),Vol(V)\r\n00000000.000000,1234.500000\r\n");
  EXPECT_EQ(Volts(Load(path_), 1), volts);
  std::setlocale(LC_NUMERIC, before.c_str());
  unsetenv("LOCPATH");
}

TEST_F(CsvFormats, OneObjectWritesFileAfterFile) {
  AdvCsvFile file;
  ASSERT_TRUE(file.OpenWrite(path_) && file.CloseWrite());
  EXPECT_EQ(Contents(path_), CsvFirstLine("sample,0,length,0"));

  const std::vector<double> a{1, 2}, b{3, 4}, c{5, 6}, d{7, 8};
  const std::span<const double> columns[] = {a, b, c, d};
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(file.OpenWriteWithFormat(path_, 3, 4) && file.WriteRows(columns) && file.CloseWrite());
    EXPECT_EQ(Contents(path_), CsvFirstLine("sample,3,length,2") +
                                   "Time(ns),Vol(V),Vol(V),Vol(V),Vol(V)\r\n"
                                   "00000000.000000,1.000000,3.000000,5.000000,7.000000\r\n"
                                   "333333333.333333,2.000000,4.000000,6.000000,8.000000\r\n");
  }
  const WaveUpdateMsg frame = Load(path_);
  EXPECT_EQ(Volts(frame, 1), a);
  EXPECT_EQ(Volts(frame, 2), b);
}

TEST_F(CsvFormats, ReadsTheOlderVariants) {
  const std::string time = "\xCA\xB1\xBC\xE4(ns)", millivolts = ",\xB5\xE7\xD1\xB9(mV)",
                    code = ",\xB2\xC9\xD1\xF9\xD6\xB5";
  const std::pair<std::string, int> kHeaders[] = {{"Time(ns),Vol(mV)", 1}, {"Time(ns),Vol(mV),Vol(mV)", 2},
                                                  {"Time(ns),Sample", 1},  {"Time(ns),Sample,Sample", 2},
                                                  {time + millivolts, 1},  {time + millivolts + millivolts, 2},
                                                  {time + code, 1},        {time + code + code, 2}};
  for (const std::string first_line :
       {"sample,500", "sample,500,length,2", "\xB2\xC9\xD1\xF9\xC2\xCA,500,\xB3\xA4\xB6\xC8,2"}) {
    for (const auto& [header, channels] : kHeaders) {
      std::string text = first_line;
      text.append("\n").append(header).append("\n0,250,-1500\n2,12.7,3\n4,9,9");
      const WaveUpdateMsg frame = Load(folder_.Write("a.csv", text));
      ASSERT_EQ(frame.channel_count, channels) << header;
      EXPECT_EQ(frame.sample_rate, 500);
      EXPECT_EQ(frame.trigger.position, 1);
      EXPECT_FALSE(frame.binary_file);
      EXPECT_THAT(Volts(frame, 1), ElementsAre(0.25, 0.012));
      EXPECT_EQ(Volts(frame, 2), (channels == 2 ? std::vector{-1.5, 0.003} : std::vector<double>()));
    }
  }
}

TEST_F(CsvFormats, SkipsWhatIsNoRowAndStopsAtTheDeclaredLength) {
  const WaveUpdateMsg frame = Load(folder_.Write(
      "a.csv",
      "sample,1,length,3\r\nTime(ns),Vol(V),Vol(V)\r\n0, +1.5e1 ,-2\r\n\r\n1,7\r\n2,x,\r\n3,4,5\r\n4,6,7\r\n"));
  EXPECT_THAT(Volts(frame, 1), ElementsAre(15, 0, 4));
  EXPECT_THAT(Volts(frame, 2), ElementsAre(-2, 0, 5));
}

TEST_F(CsvFormats, ReadsNumbersToTheLastBit) {
  const WaveUpdateMsg frame = Load(folder_.Write("a.csv",
                                                 "sample,1\nTime(ns),Vol(V)\n0,-0.100007\n0,999999999.999999\n"
                                                 "0,1.000003e-3\n0,0.1234567\n0,123456789012345678901.000000\n"));
  EXPECT_THAT(Volts(frame, 1),
              ElementsAre(-0.100007, 999999999.999999, 1.000003e-3, 0.1234567, 123456789012345678901.0));
}

TEST_F(CsvFormats, RefusesOtherText) {
  const std::pair<std::string, const char*> kCases[] = {{"", "first line"},
                                                        {"Sample,500\nTime(ns),Vol(V)\n0,1\n", "first line"},
                                                        {std::string(200'000, 's'), "first line"},
                                                        {"sample,0\nTime(ns),Vol(V)\n0,1\n", "sample rate"},
                                                        {"sample,-5\nTime(ns),Vol(V)\n0,1\n", "sample rate"},
                                                        {"sample,5,length,-1\nTime(ns),Vol(V)\n0,1\n", "length"},
                                                        {"sample,500\nTime(s),Vol(V)\n0,1\n", "columns"}};
  for (const auto& [text, reason] : kCases) {
    EXPECT_THAT(AdvCsvFile().OpenRead(folder_.Write("a.csv", text)), FailsWith(path_, reason));
  }
}

TEST_F(CsvFormats, ReadsFromAnyRowInAnyOrder) {
  const std::vector<double> ramp = Ramp(10'000);
  Save<AdvCsvFile>(path_, MakeFrame(ramp, SampleFormat::kDouble));
  AdvCsvFile file;
  ASSERT_THAT(file.OpenRead(path_), Succeeds());
  WaveUpdateMsg frame;
  EXPECT_EQ(*file.ReadSamples(frame, 9998, 5), 2);
  EXPECT_THAT(Volts(frame, 1), ElementsAre(9998, 9999));
  EXPECT_EQ(*file.ReadSamples(frame, 4000, 1), 1);
  EXPECT_THAT(Volts(frame, 1), ElementsAre(4000));
}

TEST_F(CsvFormats, SpectrumPadsOnlyTheFirstAbscissaOfACallAndNoEmptyField) {
  using Traces = std::vector<AdvSpectrumCsvFile::Trace>;
  const std::vector<double> one{9}, two{1, 2};
  AdvSpectrumCsvFile file;
  ASSERT_THAT(file.OpenWrite(path_), Succeeds());
  ASSERT_TRUE(file.WriteRows(Traces{{two, 0.5}}) && file.WriteRows(Traces{{two, 0.5}, {one, 10}}) &&
              file.WriteRows(Traces{{{}, 0.5}, {one, 10}}) && file.CloseWrite());
  EXPECT_EQ(Contents(path_),
            "00000000.000000,1.000000\r\n0.500000,2.000000\r\n"
            "00000001.000000,1.000000,20.000000,9.000000\r\n1.500000,2.000000,,\r\n"
            ",,40.000000,9.000000\r\n");
}

}  // namespace
}  // namespace korvane::test
