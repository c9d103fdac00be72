#include <cmath>
#include <numbers>

#include "tests/wavefile/fixtures.h"
#include "wavefile/convert/track_export.h"
#include "wavefile/formats/csv_file.h"
#include "wavefile/formats/osc_file.h"
#include "wavefile/formats/wav_file.h"

namespace korvane::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

class Convert : public testing::Test, public ProgressTarget {
 protected:
  void SetProgress(int percent) override {
    progress_.push_back(percent);
    if (on_progress_) on_progress_();
  }

  std::vector<double> Exported(CsvExport request) {
    request.path = csv_;
    EXPECT_THAT(AdvNFileConver::ConvertToCsv(store_, request, this), Succeeds());
    return Volts(Load(csv_), 1);
  }

  const TempFolder folder_;
  const std::filesystem::path osc_ = folder_ / "a.osc", csv_ = folder_ / "a.csv", wav_ = folder_ / "a.wav",
                              ref_ = folder_ / "a.ref";
  WaveMng store_;
  std::vector<int> progress_;
  std::function<void()> on_progress_;
};

TEST_F(Convert, TraceToRefGoesBlockByBlockAndLoadsUnmeasured) {
  const std::vector<double> ramp = Ramp(2'500'000);
  AddTrace(store_, "CH1", ramp, 1'000'000, 500);
  ASSERT_THAT(AdvNFileConver::ConvertToRef(store_, ref_, "CH1", this), Succeeds());
  EXPECT_THAT(progress_, ElementsAre(0, 33, 66, 100));
  AdvRefFile file;  // longer than a frame that a window shows
  WaveUpdateMsg frame;
  ASSERT_THAT(file.OpenRead(ref_), Succeeds());
  ASSERT_EQ(*file.ReadSamples(frame, 0, ramp.size()), ramp.size());
  EXPECT_TRUE(Volts(frame, kReferenceChannel) == ramp);
  EXPECT_EQ(frame.trigger.position, 500);

  const std::vector<double> shorter(ramp.begin(), ramp.begin() + kMaxFrameSamples);
  AddTrace(store_, "Short", shorter, 1'000'000, 500);
  ASSERT_THAT(AdvNFileConver::ConvertToRef(store_, ref_, "Short"), Succeeds());
  frame = Load(ref_);
  EXPECT_TRUE(Volts(frame, kReferenceChannel) == shorter);
  EXPECT_EQ(frame.channels[0].measured, Measurements{});
}

TEST_F(Convert, RoundingLosesNeitherARowNorTheTrigger) {
  AddTrace(store_, "CH1", Ramp(10'000), 44'100, 1000);
  AddTrace(store_, "CH2", Ramp(4096), 48'000, 409);
  AddTrace(store_, "Empty", {}, 48'000);
  EXPECT_EQ(Exported({.track = "CH1"}).size(), 10'000);
  EXPECT_EQ(Exported({.track = "CH1", .window = store_.GetTrackXRange("CH1")}).size(), 10'000);
  ASSERT_THAT(AdvNFileConver::ConvertToRef(store_, ref_, "CH2"), Succeeds());
  EXPECT_EQ(Load(ref_).trigger.position, 409);

  progress_.clear();
  ASSERT_THAT(AdvNFileConver::ConvertToRef(store_, ref_, "Empty", this), Succeeds());
  EXPECT_THAT(progress_, ElementsAre(0, 100));
  EXPECT_EQ(Contents(ref_).substr(44), Bytes(0) + "data" + Bytes(0));
}

TEST_F(Convert, CsvTakesFourTracesAndClampsTheWindow) {
  for (const char* name : {"A", "B", "C", "D", "E"}) AddTrace(store_, name, Ramp(10), 1'000'000, 5);
  EXPECT_THAT(Exported({.window = TrackRange{-1000, 2000}}), ElementsAre(4, 5, 6));
  EXPECT_THAT(Contents(csv_), HasSubstr("(V)\r\n00000000.000000,4.000000,4.000000,4.000000,4.000000\r\n"));
  EXPECT_THAT(Exported({.window = TrackRange{-9000, -3000}}), ElementsAre(0, 1));
  EXPECT_THAT(Exported({.window = TrackRange{3000, 1e30}}), ElementsAre(8, 9));
}

TEST_F(Convert, DecimationKeepsItsPhaseAcrossBlocks) {
  AddTrace(store_, "CH1", Ramp(100'000), 48'000);
  for (const auto& [factor, first_line] : {std::pair{4U, "sample,12000,length,25000 "},
                                           {1000U, "sample,48,length,100 "},
                                           {1024U, "sample,46,length,97 "}}) {
    const std::vector<double> rows = Exported({.decimation = factor});
    EXPECT_THAT(Contents(csv_), StartsWith(first_line));
    for (std::size_t row = 0; row < rows.size(); ++row) ASSERT_EQ(rows[row], row * factor);
  }
  for (const std::uint64_t factor : {0, 48'001}) {
    EXPECT_THAT(AdvNFileConver::ConvertToCsv(store_, {.path = csv_, .decimation = factor}),
                FailsWith(csv_, "1 and 48000"));
  }
}

TEST_F(Convert, AnExportShowsOneFrameWhileNewOnesArrive) {
  AddTrace(store_, "CH1", std::vector<double>(70'000, 1), 1000);
  on_progress_ = [&] { store_.WriteTrack("CH1", std::vector<double>(70'000, 2)); };
  EXPECT_THAT(Exported({}), Each(1));
}

TEST_F(Convert, SpectraGetHertzOrIndexAndThreeGiveAnEmptyFile) {
  const auto add = [&](const char* name, const std::vector<double>& values) {
    store_.AddLogTrack(name, values.size(), {SampleFormat::kDouble, 1, 1200}, 0, 600);
    store_.WriteTrack(name, values);
  };
  const auto exported = [&](SpectrumAbscissa abscissa) {
    EXPECT_THAT(AdvNSpectrumFileConver::ConvertToSpectrumCsv(store_, csv_, abscissa, {}, this), Succeeds());
    EXPECT_EQ(progress_.back(), 100);
    return Contents(csv_);
  };
  add("FFT1", {7, 8});
  EXPECT_EQ(exported(SpectrumAbscissa::kIndex), "00000000.000000,7.000000\r\n1.000000,8.000000\r\n");
  add("FFT2", {1, 2, 3});
  EXPECT_EQ(exported(SpectrumAbscissa::kHertz),
            "00000000.000000,7.000000,0.000000,1.000000\r\n300.000000,8.000000,200.000000,2.000000\r\n"
            ",,400.000000,3.000000\r\n");
  add("FFT3", {1});
  EXPECT_EQ(exported(SpectrumAbscissa::kHertz), "");
}

TEST_F(Convert, PointsKeepTheirOwnAbscissasBlockByBlock) {
  const auto add = [&](const char* name, std::size_t count, double factor) {
    std::vector<XyPoint> pairs(count);
    for (std::size_t i = 0; i < count; ++i)
      pairs[i] = {static_cast<double>(10 * (i + 1)), factor * static_cast<double>(i + 1)};
    store_.AddPointTrack(name, count, {SampleFormat::kDouble, 1, 1});
    store_.WritePairs(name, pairs);
  };
  const auto exported = [&] {
    progress_.clear();
    EXPECT_THAT(AdvNSpectrumFileConver::ConvertPairsToSpectrumCsv(store_, csv_, {}, this), Succeeds());
    return Contents(csv_);
  };
  add("Gain", 40'000, 0.5);
  add("Phase", 2, -1);
  const std::string both = exported();
  const std::string_view start =
      "00000010.000000,0.500000,10.000000,-1.000000\r\n"
      "20.000000,1.000000,20.000000,-2.000000\r\n30.000000,1.500000,,\r\n";
  EXPECT_EQ(both.substr(0, start.size()), start);
  EXPECT_EQ(std::ranges::count(both, '\n'), 40'000);
  EXPECT_NE(both.find("\r\n327680.000000,16384.000000,,\r\n00327690.000000,16384.500000,,\r\n"), std::string::npos)
      << "Each block pads its first number";
  EXPECT_THAT(progress_, ElementsAre(0, 50, 100));

  EXPECT_THAT(AdvNSpectrumFileConver::ConvertPairsToSpectrumCsv(store_, csv_, "Phase"), Succeeds());
  EXPECT_EQ(Contents(csv_), "00000010.000000,-1.000000\r\n20.000000,-2.000000\r\n");
  add("Third", 1, 1);
  EXPECT_EQ(exported(), "");
  EXPECT_THAT(progress_, ElementsAre(0, 100));
}

TEST_F(Convert, FilesConvertWholeAndByWindow) {
  std::vector<std::int32_t> codes(std::size_t{2} * 70'000);
  std::iota(codes.begin(), codes.end(), 0);
  WaveUpdateMsg frame = MakeFrame(codes, SampleFormat::kInt32, 2);
  frame.channels[1].calibration.gain = -0.5;
  frame.trigger.position = 60'000;
  Save<AdvOscFile>(osc_, frame);

  ASSERT_THAT(AdvNFileLoad::ConvertFile({.source = osc_, .target = csv_}, this), Succeeds());
  EXPECT_THAT(progress_, ElementsAre(0, 33, 66, 100));
  EXPECT_TRUE(Volts(Load(csv_), 2) == Volts(frame, 2));

  const auto part = folder_ / "part.OSC";
  for (const auto& [source, trigger] : {std::pair{osc_, 60'000}, {csv_, 35'000}}) {
    ASSERT_THAT(AdvNFileLoad::ConvertFile({.source = source, .target = part, .window = TrackRange{4e7, 4e7 + 2000}}),
                Succeeds());
    EXPECT_THAT(Volts(Load(part), 2), ElementsAre(-40'000.5, -40'001.5));
    EXPECT_EQ(Load(part).trigger.position, trigger);
  }
}

TEST_F(Convert, AConvertedWavIsScaledByOnePeak) {
  std::vector<double> volts(std::size_t{2} * 40'000, 1);
  volts.back() = -4;
  Save<AdvCsvFile>(csv_, MakeFrame(volts, SampleFormat::kDouble, 2));
  ASSERT_THAT(AdvNFileLoad::ConvertFile({.source = csv_, .target = wav_}, this), Succeeds());
  EXPECT_TRUE(std::ranges::is_sorted(progress_) && progress_.back() == 100);
  ASSERT_THAT(AdvNFileLoad::ConvertFile({.source = wav_, .target = csv_}), Succeeds());
  const WaveUpdateMsg frame = Load(csv_);
  EXPECT_THAT(Volts(frame, 1), Each(0.25));
  EXPECT_EQ(Volts(frame, 2).back(), -1);
}

TEST_F(Convert, ALoadedFileIsMeasuredAsAWhole) {
  std::vector<double> volts(32'769);
  for (std::size_t i = 0; i < volts.size(); ++i)
    volts[i] = 100 * std::sin(2 * std::numbers::pi * static_cast<double>(i) / 1000);
  Save<AdvCsvFile>(csv_, MakeFrame(volts, SampleFormat::kDouble));
  Save<AdvOscFile>(osc_, MakeFrame(volts, SampleFormat::kDouble));
  for (const auto& path : {csv_, osc_}) {
    const WaveUpdateMsg frame = Load(path);
    ASSERT_EQ(frame.sample_count(), volts.size());
    EXPECT_EQ(frame.name, path);
    EXPECT_EQ(frame.channels[0].status, ChannelStatus::kFirstFrame);
    EXPECT_NEAR(frame.channels[0].measured.maximum, 100, 0.1);
    EXPECT_NEAR(frame.channels[0].measured.frequency_hz, 1000, 1);
    EXPECT_FALSE(frame.trigger.found);
  }
}

TEST_F(Convert, FloatAnd24BitRecordingsAreMeasuredToo) {
  const std::vector<float> floats{1, -7, 2, 9};
  const std::vector<std::uint8_t> triples{1, 0, 0, 0xf9, 0xff, 0xff, 2, 0, 0, 9, 0, 0};
  for (const auto& frame : {MakeFrame(floats, SampleFormat::kFloat, 2), MakeFrame(triples, SampleFormat::kInt24, 2)}) {
    Save<AdvOscFile>(osc_, frame);
    const WaveUpdateMsg loaded = Load(osc_);
    EXPECT_EQ(loaded.channels[0].measured.maximum, 2);
    EXPECT_EQ(loaded.channels[1].measured.minimum, -7);
  }
}

TEST_F(Convert, AShortFileGivesWhatItHoldsAndSaysSo) {
  const std::vector<double> ramp = Ramp(5);
  Save<AdvOscFile>(osc_, MakeFrame(ramp, SampleFormat::kDouble));
  resize_file(osc_, 60 + 2 * 8 + 3);
  folder_.Write("a.csv", "sample,1,length,999999999999999\nTime(ns),Vol(V)\n0,0\n1,1\n");
  for (const auto& path : {osc_, csv_}) {
    Status status;
    EXPECT_THAT(Volts(Load(path, &status), 1), ElementsAre(0, 1));
    EXPECT_THAT(status, FailsWith(path, "ends after 2 of "));
    folder_.Write("a.wav", "whole");
    EXPECT_THAT(AdvNFileLoad::ConvertFile({.source = path, .target = wav_}), FailsWith(path, "ends after 2 of "));
    EXPECT_EQ(Contents(wav_), "whole");
    remove(wav_);
    EXPECT_THAT(AdvNFileLoad::ConvertFile({.source = path, .target = wav_}), FailsWith(path, "ends after 2 of "));
    EXPECT_EQ(Contents(wav_).substr(56), Bytes(0.F, 1.F));
    remove(wav_);
  }
  resize_file(osc_, 60);
  EXPECT_FALSE(AdvNFileLoad::ConvertFile({.source = osc_, .target = wav_}));
  EXPECT_FALSE(exists(wav_));
}

TEST_F(Convert, WhatCannotBeLoadedIsNotDelivered) {
  for (const auto& path : {folder_.Write("a.txt", "sample,1\nTime(ns),Vol(V)\n0,0\n"), osc_,
                           folder_.Write("a.csv", "sample,1,length,0\nTime(ns),Vol(V)\n0,0\n")}) {
    const auto deliver = [](WaveUpdateMsg&) { return ADD_FAILURE(), true; };
    EXPECT_THAT(AdvNFileLoad::LoadFrame(path, deliver, this), FailsWith(path, ""));
    EXPECT_EQ(progress_.back(), -1);
  }
}

TEST_F(Convert, NeverOverwritesItsSourceHoweverItIsSpelt) {
  const std::string text = "sample,1\nTime(ns),Vol(V)\n0,0.1234567\n";
  folder_.Write("a.csv", text);
  create_symlink(csv_, folder_ / "soft.csv");
  create_hard_link(csv_, folder_ / "hard.osc");
  for (const auto& target : {csv_, folder_ / "./a.csv", folder_ / "soft.csv", folder_ / "hard.osc"}) {
    EXPECT_THAT(AdvNFileLoad::ConvertFile({.source = csv_, .target = target}), FailsWith(target, "being converted"));
    EXPECT_EQ(Contents(target), text);
  }
}

TEST_F(Convert, AFailedWriteIsReportedAndLeavesTheOldFile) {
  const std::vector<double> ramp = Ramp(1000);
  AddTrace(store_, "CH1", ramp, 1000);
  Save<AdvOscFile>(osc_, MakeFrame(ramp, SampleFormat::kDouble));
  const auto convert = [&](auto path) { return AdvNFileLoad::ConvertFile({.source = osc_, .target = path}, this); };
  const std::pair<const char*, std::function<Status(std::filesystem::path)>> kWriters[] = {
      {"b.osc", convert},
      {"b.csv", convert},
      {"b.wav", convert},
      {"b.ref", [&](auto path) { return AdvNFileConver::ConvertToRef(store_, path, "CH1", this); }},
      {"b.csv", [&](auto path) { return AdvNFileConver::ConvertToCsv(store_, {.path = path}, this); }},
      {"b.csv", [&](auto path) {
         return AdvNSpectrumFileConver::ConvertToSpectrumCsv(store_, path, SpectrumAbscissa::kIndex, {}, this);
       }}};
  for (const auto& [name, write] : kWriters) {
    EXPECT_THAT(write(folder_ / "missing" / name), FailsWith(name, "No such file"));
    const auto path = folder_.Write(name, "old");
    progress_.clear();
    const Status status = [&, &write = write] {
      const FullDisk full(500);
      return write(path);
    }();
    EXPECT_THAT(status, FailsWith(path, "too large"));
    EXPECT_THAT(progress_, ElementsAre(0, -1));
    EXPECT_EQ(Contents(path), "old");
  }
  EXPECT_EQ(ListDirectory(folder_.Path()).size(), 5) << "no partial file stays behind";
}

}  // namespace
}  // namespace korvane::test
