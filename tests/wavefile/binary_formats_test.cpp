#include <fmt/format.h>
#include <sys/mman.h>

#include "tests/wavefile/fixtures.h"
#include "wavefile/formats/file_factory.h"
#include "wavefile/formats/source_files.h"
#include "wavefile/formats/wav_file.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

std::string OscStart(u16 version, u8 channels, u8 bits, unsigned format, unsigned trigger = 0, unsigned rate = 48000) {
  return "OSC   " + Bytes(version, rate, channels, bits, u16(channels * bits / 8), format, trigger);
}
std::string OscChannel(int id, double zoom = 1, double bias = 0) { return "ZOOMBIAS" + Bytes(id, zoom, bias); }
std::string Data(const std::string& tag, const std::string& samples) {
  return tag + Bytes(unsigned(samples.size())) + samples;
}
std::string WavFormat(u16 channels, unsigned rate, u16 tag = 3, u16 bits = 32) {
  return Bytes(tag, channels, rate, rate * channels * 4, u16(channels * 4), bits);
}
std::string Wav(const std::string& format, const std::string& rest) {
  return Data("RIFF", "WAVE" + Data("fmt ", format) + rest);
}

class BinaryFormats : public testing::Test {
 protected:
  template <class File>
  WaveUpdateMsg Read(const std::string& bytes, std::uint64_t first = 0) {
    File file;
    WaveUpdateMsg frame;
    EXPECT_THAT(file.OpenRead(folder_.Write("in", bytes)), Succeeds());
    EXPECT_THAT(file.ReadSamples(frame, first, 1000), Succeeds());
    return frame;
  }

  const TempFolder folder_;
  const std::filesystem::path path_ = folder_ / "out";
};

TEST_F(BinaryFormats, OscIsCompleteAfterEveryWrite) {
  const std::vector<u16> codes{1, 2, 3, 4095};
  WaveUpdateMsg frame = MakeFrame(codes, SampleFormat::kUint16, 2, 48000);
  frame.bits_per_sample = 12;
  frame.trigger.position = 77;
  frame.channels[0].calibration = {.gain = 0.5, .offset = -1, .zoom = 2, .bias = 0.25, .probe_factor = 10};
  const std::string header = std::string("OSC   \x02\0\x80\xBB\0\0\x02\x0C\x03\0\x02\0\x02\0\x4D\0\0\0", 24) +
                             OscChannel(1, 10, -15) + OscChannel(2);
  ASSERT_EQ(header.size() + 8, 88);

  AdvOscFile file;
  ASSERT_THAT(file.OpenWrite(path_), Succeeds());
  EXPECT_FALSE(file.OpenWrite(folder_ / "other"));
  EXPECT_FALSE(file.OpenRead(path_));
  ASSERT_THAT(file.WriteFrame(frame), Succeeds());
  EXPECT_EQ(Contents(path_), header + Data("DATA", std::string("\1\0\2\0\3\0\xFF\x0F", 8)));
  ASSERT_THAT(file.WriteSamples(frame, 1, 1), Succeeds());
  EXPECT_EQ(Contents(path_), header + Data("DATA", std::string("\1\0\2\0\3\0\xFF\x0F\3\0\xFF\x0F", 12)));
  ASSERT_THAT(file.CloseWrite(), Succeeds());
  EXPECT_FALSE(file.WriteFrame(frame));
}

TEST_F(BinaryFormats, OscKeepsEveryFormatWithCalibrationAndTrigger) {
  std::vector<u8> bytes(96);
  std::iota(bytes.begin(), bytes.end(), 1);
  for (const unsigned code : {0x10001, 0x10002, 0x20001, 0x20002, 0x30001, 0x4000a, 0x4000f, 0x8000f}) {
    for (const u16 channels : {1, 2}) {
      WaveUpdateMsg frame = MakeFrame(bytes, SampleFormat{code}, channels);
      frame.channels[channels - 1] = {2, ChannelStatus::kNextFrame, {.gain = 0.25, .offset = 3, .probe_factor = 10}};
      frame.trigger.position = 5;
      Save<AdvOscFile>(path_, frame);
      EXPECT_EQ(file_size(path_), (channels == 1 ? 60 : 88) + bytes.size());

      const WaveUpdateMsg read = Read<AdvOscFile>(Contents(path_));
      EXPECT_EQ(read.format, frame.format);
      EXPECT_EQ(read.trigger.position, 5);
      EXPECT_EQ(read.source_kind, SourceKind::kReplay);
      EXPECT_EQ(Volts(read, 1), Volts(frame, 1));
      EXPECT_EQ(Volts(read, 2), Volts(frame, 2));
    }
  }
}

TEST_F(BinaryFormats, OscVersion1IsInMillivoltsWithoutTrigger) {
  std::string bytes = OscStart(1, 1, 8, 0x10002, 99) + OscChannel(1, 10, 500) + Data("DATA", "\x01\x64\xC8") + "tail";
  bytes.replace(3, 3, "xyz");
  const WaveUpdateMsg frame = Read<AdvOscFile>(bytes, 1);
  EXPECT_THAT(Volts(frame, 1), ElementsAre(1.5, 2.5));
  EXPECT_EQ(frame.trigger.position, 0);
}

TEST_F(BinaryFormats, ForgedHeadersAreRefusedWithTheReason) {
  const std::string one = OscChannel(1) + Data("DATA", "abcd");
  const std::string samples = Data("data", "abcd");
  const std::tuple<const char*, std::string, const char*> kCases[] = {
      {"osc", "", "not an .osc"},
      {"osc", OscStart(2, 1, 8, 0x10001) + OscChannel(1), "incomplete"},
      {"osc", OscStart(2, 2, 8, 0x10001) + one, "damaged"},
      {"osc", OscStart(2, 0, 8, 0x10001) + one, "one or two channels"},
      {"osc", OscStart(2, 3, 8, 0x10001) + one, "one or two channels"},
      {"osc", OscStart(2, 1, 0, 0x00001) + one, "sample format"},
      {"osc", OscStart(2, 1, 8, 0x8000f) + one, "sample format"},
      {"osc", OscStart(2, 1, 8, 0x10001, 0, 0) + one, "sample rate"},
      {"osc", OscStart(2, 2, 8, 0x10001) + OscChannel(1) + one, "channel records"},
      {"osc", OscStart(2, 1, 8, 0x10001) + OscChannel(1, NAN) + Data("DATA", ""), "channel records"},
      {"wav", "RIFF", "not a WAVE"},
      {"wav", Wav(WavFormat(1, 8000, 1, 16), samples), "floating-point"},
      {"wav", Wav(WavFormat(1, 8000, 1, 32), samples), "floating-point"},
      {"wav", Wav(WavFormat(0, 8000), samples), "one or two channels"},
      {"wav", Wav(WavFormat(6, 8000), samples), "one or two channels"},
      {"wav", Wav(WavFormat(1, 0), samples), "sample rate"},
      {"wav", Wav(WavFormat(1, 8000), Data("LIST", "abcd")), "No samples"}};
  for (const auto& [type, bytes, reason] : kCases) {
    const auto file = CreateAdvFile(type);
    EXPECT_THAT(file->OpenRead(folder_.Write("out", bytes)), FailsWith(path_, reason));
    EXPECT_EQ(file->GetSampleCount(), 0);
  }
}

TEST_F(BinaryFormats, WavScalesEachWriteByItsOwnPeak) {
  const std::vector<double> volts{1, -2, 0.25, 0.5, 0, 0};
  AdvWaveFile file;
  ASSERT_THAT(file.OpenWrite(path_), Succeeds());
  for (std::size_t first = 0; first < 3; ++first) {
    ASSERT_THAT(file.WriteSamples(MakeFrame(volts, SampleFormat::kDouble, 2, 8000), first, 1), Succeeds());
  }
  EXPECT_EQ(Contents(path_),
            Wav(WavFormat(2, 8000), Data("fact", Bytes(0)) + Data("data", Bytes(0.5F, -1.F, 0.5F, 1.F, 0.F, 0.F))));
}

TEST_F(BinaryFormats, SoxReadsOurWav) {
  const std::vector<double> volts{1, -4, 2, 0};
  Save<AdvWaveFile>(folder_ / "a.wav", MakeFrame(volts, SampleFormat::kDouble, 2, 44100));
  const std::string command = fmt::format(
      "cd '{}' && sox -V1 -D a.wav -b 16 -e signed a.raw && sox --i -V1 -r a.wav >rate", folder_.Path().string());
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Contents(folder_ / "a.raw"), Bytes(short{8192}, short{-32768}, short{16384}, short{0}));
  EXPECT_EQ(Contents(folder_ / "rate"), "44100\n");
}

TEST_F(BinaryFormats, RefHoldsVoltsAndTheTriggerIndex) {
  AdvRefFile file;
  ASSERT_THAT(file.OpenRef(path_, 1'000'000, 5), Succeeds());
  ASSERT_THAT(file.WriteValues(std::vector{2.5, -7.0}), Succeeds());
  EXPECT_EQ(Contents(path_), Wav(WavFormat(1, 1'000'000), Data("fact", Bytes(5)) + Data("data", Bytes(2.5F, -7.F))));

  const WaveUpdateMsg frame = Read<AdvRefFile>(Contents(path_));
  EXPECT_THAT(Volts(frame, kReferenceChannel), ElementsAre(2.5, -7));
  EXPECT_EQ(frame.trigger.position, 5);
}

TEST_F(BinaryFormats, WavMayLackTheFactChunkAndHaveALongerFormat) {
  const std::string samples = Data("data", Bytes(0.5F, -1.F)) + Data("LIST", "trailing");
  EXPECT_THAT(Volts(Read<AdvWaveFile>(Wav(WavFormat(1, 8000), samples)), 4), ElementsAre(0.5, -1));
  const WaveUpdateMsg stereo = Read<AdvWaveFile>(Wav(WavFormat(2, 8000) + Bytes(u16{0}), samples));
  EXPECT_THAT(Volts(stereo, 1), ElementsAre(0.5));
  EXPECT_THAT(Volts(stereo, 2), ElementsAre(-1));
}

TEST_F(BinaryFormats, AWriteThatWouldOverflowTheSizeFieldFails) {
  constexpr std::size_t kFourGiB = std::size_t{1} << 32;
  void* const memory = mmap(nullptr, kFourGiB, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  const std::vector<u8> four(4);
  WaveUpdateMsg frame = MakeFrame(four, SampleFormat::kUint8);
  AdvOscFile osc;
  ASSERT_THAT(osc.OpenWrite(path_), Succeeds());
  ASSERT_THAT(osc.WriteFrame(frame), Succeeds());
  frame.samples = std::span(static_cast<const u8*>(memory), kFourGiB - 4);
  EXPECT_THAT(osc.WriteFrame(frame), FailsWith(path_, "4 GiB"));
  EXPECT_EQ(Read<AdvOscFile>(Contents(path_)).sample_count(), 4);

  struct RawWav : AdvRefFile {
    using AdvRefFile::WriteFloats;
  } wav;
  ASSERT_THAT(wav.OpenRef(path_, 1, 0), Succeeds());
  EXPECT_THAT(wav.WriteFloats({static_cast<const float*>(memory), 1'073'741'812}), FailsWith(path_, "4 GiB"));
  munmap(memory, kFourGiB);
}

TEST_F(BinaryFormats, ARecordingThatFillsTheDiskStaysValidAndGetsNoGap) {
  const std::vector<u8> codes(100, 7);
  const WaveUpdateMsg frame = MakeFrame(codes, SampleFormat::kUint8);
  AdvOscFile file;
  EXPECT_THAT(file.OpenWrite(folder_ / "missing/a.osc"), FailsWith("missing/a.osc", "No such file"));
  ASSERT_THAT(file.OpenWrite(path_), Succeeds());
  {
    const FullDisk full(200);
    const bool first = file.WriteFrame(frame).IsOk();
    const bool second = file.WriteFrame(frame).IsOk();
    ASSERT_TRUE(first && !second);
  }
  EXPECT_THAT(file.WriteFrame(frame), FailsWith(path_, "too large"));
  EXPECT_FALSE(file.CloseWrite());
  EXPECT_EQ(Read<AdvOscFile>(Contents(path_)).sample_count(), 100);
}

TEST(FileFactory, KnowsItsTypesInAnyCase) {
  EXPECT_TRUE(dynamic_cast<AdvOscFile*>(CreateAdvFile("OSC").get()));
  EXPECT_TRUE(dynamic_cast<AdvCsvSourceFile*>(CreateAdvSourceFile("Csv", true).get()));
  EXPECT_TRUE(dynamic_cast<AdvRefFile*>(CreateAdvSourceFile("Ref", true).get()));
  EXPECT_FALSE(CreateAdvFile("ref") || CreateAdvSourceFile("wav", true) || CreateAdvSourceFile("ref", false));
}

}  // namespace
}  // namespace korvane::test
