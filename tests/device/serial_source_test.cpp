#include "device/sources/serial_source.h"

#include <atomic>

#include "simulator/pseudo_terminal.h"
#include "tests/device/rig.h"

namespace korvane::test {
namespace {

using testing::DoubleEq;
using testing::ElementsAre;
using testing::Pointwise;

struct SerialCapture : testing::Test {
  SerialCapture() {
    source.settings().port_number = kFirstExtraComNumber;
    source.settings().frame_interval_ms = 1;
  }
  ~SerialCapture() override { sink.Flow(); }

  std::vector<double> NextMillivolts() {
    const WaveUpdateMsg frame = sink.Next();
    std::vector<double> values(frame.sample_count());
    frame.GetChannelVolts(1, values);
    for (double& value : values) value *= 1000;
    return values;
  }

  std::mutex mutex;
  Bytes sent;
  std::optional<simulator::PseudoTerminal> peer{std::in_place, [this](std::span<std::uint8_t> bytes) {
                                                  const std::lock_guard lock(mutex);
                                                  sent.insert(sent.end(), bytes.begin(), bytes.end());
                                                }};
  SteppedSink sink;
  CSbqComCapWave source{SystemBuses({peer->path()}).serial, sink.Callback()};
};

TEST_F(SerialCapture, ReadsEveryWidthSignAndByteOrder) {
  const std::tuple<int, bool, bool, std::vector<double>> cases[] = {
      {8, true, true, {1, 2, 3, -4}},    {8, false, false, {1, 2, 3, 252}}, {16, true, false, {513, -1021}},
      {16, false, false, {513, 64'515}}, {16, false, true, {258, 1020}},    {32, true, false, {-66'911'743}},
      {32, true, true, {16'909'308}},
  };
  for (const auto& [width, is_signed, reversed, millivolts] : cases) {
    SerialCaptureSettings& settings = source.settings();
    std::tie(settings.sample_width, settings.is_signed, settings.byte_reversed) = std::tie(width, is_signed, reversed);
    ASSERT_TRUE(source.OpenPort());
    peer->Send(Bytes{1, 2, 3, 0xFC});
    EXPECT_THAT(NextMillivolts(), Pointwise(DoubleEq(), millivolts)) << width;
    sink.Release();
    source.ClosePort();
  }
}

TEST_F(SerialCapture, CarriesAPartialSampleIntoTheNextFrame) {
  source.settings().sample_width = 16;
  std::atomic<std::size_t> seen = 0;
  const Subscription terminal = source.WatchBytes([&](auto bytes, bool) { seen += bytes.size(); });
  ASSERT_TRUE(source.OpenPort());
  peer->Send(Bytes{1});
  ASSERT_TRUE(WaitFor([&] { return seen == 1; }));
  peer->Send(Bytes{0, 2});
  EXPECT_THAT(NextMillivolts(), ElementsAre(1));
  peer->Send(Bytes{0, 3, 0});
  EXPECT_THAT(NextMillivolts(), ElementsAre(2, 3));
}

TEST_F(SerialCapture, GathersBytesUntilTheFrameIsFull) {
  source.settings().sample_width = 16;
  source.settings().capture_length = 11;
  source.settings().frame_interval_ms = 60'000;
  ASSERT_TRUE(source.OpenPort());
  for (int i = 0; i < 7; ++i) peer->Send(Bytes(3));
  for (const std::uint32_t number : {1, 2}) {
    const WaveUpdateMsg frame = sink.Next();
    EXPECT_EQ(std::tuple(frame.source_kind, frame.frame_number, frame.sample_rate, frame.bytes_per_channel),
              std::tuple(SourceKind::kSerial, number, 48'000U, 10U));
    EXPECT_EQ(frame.channels.front().status, StatusOfFrame(number));
  }
}

TEST_F(SerialCapture, QueuesEverySend) {
  EXPECT_FALSE(source.Send(Bytes{1}));
  ASSERT_TRUE(source.OpenPort());
  Bytes all;
  for (std::uint8_t i = 0; i < 50; ++i) {
    ASSERT_TRUE(source.Send(Bytes(1000, i)));
    all.insert(all.end(), 1000, i);
  }
  EXPECT_TRUE(WaitFor([&] {
    const std::lock_guard lock(mutex);
    return sent == all;
  }));
}

TEST_F(SerialCapture, SaysWhyItCannotOpenAndNoticesAPulledCable) {
  source.settings().port_number = kFirstExtraComNumber + 1;
  EXPECT_THAT(source.OpenPort().Message(), testing::HasSubstr("COM902"));
  source.settings().port_number = kFirstExtraComNumber;
  peer->Hold(true);
  EXPECT_FALSE(source.OpenPort() || source.IsOpen());
  peer->Hold(false);

  std::atomic<bool> lost = false;
  const Subscription watch = source.WatchLoss([&] { lost = true; });
  ASSERT_TRUE(source.OpenPort());
  peer.reset();
  ASSERT_TRUE(WaitFor([&] { return lost.load(); }));
  EXPECT_FALSE(source.IsOpen());
}

}  // namespace
}  // namespace korvane::test
