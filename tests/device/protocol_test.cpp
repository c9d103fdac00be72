#include "device/board/protocol/identification.h"
#include "device/board/protocol/info_block.h"
#include "device/board/protocol/serial_samples.h"
#include "simulator/firmware/information_block.h"
#include "tests/device/rig.h"

namespace korvane::test {
namespace {

using enum ProtocolClass;
using testing::ElementsAre;

/// Big-endian fields, written down by hand.
struct Wire {
  Wire& Put(int width, std::initializer_list<std::int64_t> values) {
    for (const std::int64_t value : values) {
      for (int i = width - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> 8 * i));
    }
    return *this;
  }
  Wire& B(std::initializer_list<std::int64_t> values) { return Put(1, values); }
  Wire& W(std::initializer_list<std::int64_t> values) { return Put(2, values); }
  Wire& L(std::initializer_list<std::int64_t> values) { return Put(4, values); }
  Wire& Pad(std::size_t count = 69) {
    bytes.resize(bytes.size() + count);
    return *this;
  }

  Bytes bytes;
};

Wire Header(int version, int capabilities, std::initializer_list<std::int64_t> clocks = {},
            std::string_view name = "Board") {
  Wire wire;
  wire.B({version}).Pad(16).bytes.insert(wire.bytes.end(), name.begin(), name.end());
  wire.Pad(16 - name.size()).B({3, 0xEE});
  if (clocks.size() > 0) wire.B({std::ssize(clocks)}).L(clocks);
  return wire.B({0xEE, capabilities});
}

/// Version 7: two ranges and one gain.
Wire& ScopeSection(Wire& wire) {
  wire.B({2, 2, 1, 2, 2}).L({1000, 50'000}).B({12, 0xEE}).L({-5000, 5000}).B({2}).W({100, 1000, 0xEEEE}).B({1});
  wire.W({210}).L({11, 12}).W({190}).L({-21, -22}).B({2, 3, 5, 7, 2});
  return wire.W({64, 0xEEEE}).L({-4000, 4500}).B({0xEE, 7, 6, 0, 1, 0xEE, 0xEE, 1});
}

TEST(CommandPacket, OrdersValueAndPayloadByVersion) {
  const auto packet = [](int version, auto... payload) {
    BasicDev board;
    board.header.version = version;
    const usb_sendbuffer made(board.CommandByteOrder(), BoardPart::kScope, 255, CommandCode::kGain, 1000, payload...);
    return Bytes(made.bytes().begin(), made.bytes().end());
  };
  EXPECT_THAT(packet(9), ElementsAre(2, 255, 4, 0xE8, 3, 0, 0, 0));
  EXPECT_THAT(packet(10), ElementsAre(2, 255, 4, 0, 0, 3, 0xE8, 0));
  EXPECT_THAT(packet(9, std::uint16_t{0x0102}), ElementsAre(2, 255, 4, 0xE8, 3, 0, 0, 2, 1));
  EXPECT_THAT(packet(10, std::uint8_t{9}, 0x01020304U), ElementsAre(2, 255, 4, 0, 0, 3, 0xE8, 9, 1, 2, 3, 4));
}

TEST(InfoBlock, NeedsAWholeHeaderAndNamesTheBoard) {
  Bytes bytes = Header(7, 0, {}, "SixteenLettersXY").bytes;
  ASSERT_EQ(bytes.size(), 37U);
  const BasicDev board{ParseInfoBlock(kUsbDevVer5, bytes).value(), {.index = 12}};
  EXPECT_EQ(board.GetDisplayName(), "SixteenLettersXY(12)");
  EXPECT_EQ(board.header.revision, 3);
  bytes.pop_back();
  EXPECT_FALSE(ParseInfoBlock(kUsbDevVer5, bytes));
}

TEST(InfoBlock, ModelValueGoesByPrefix) {
  for (const auto& [name, hz] : std::map<std::string, std::uint32_t>{{"Pard-R", 40'000},
                                                                     {"Tamr110", 80'000},
                                                                     {"Tamr2", 10'000'000},
                                                                     {"Kelv3", 6'000'000},
                                                                     {"Ombe220B", 16'000'000},
                                                                     {"Ombe210", 10'000'000},
                                                                     {"Ombe2062", 6'000'000}}) {
    BasicDev board;
    board.header.model_name = name;
    EXPECT_EQ(board.GetModelValue(), hz) << name;
  }
}

TEST(InfoBlock, RecorderBorrowsFromTheOscilloscopeAndLogicFollows) {
  Wire wire = Header(7, 2 | 4 | 8);
  ScopeSection(wire).B({4, 1, 1, 1}).L({777}).B({8, 0xEE, 0, 0}).W({0xEEEE}).B({0}).W({0xEEEE}).B({0}).L({4096});
  const InfoBlock block = ParseInfoBlock(kUsbDevVer5, wire.B({8, 16, 1}).L({24'000'000, 512}).Pad().bytes).value();

  const oscillographdes& scope = block.scope.value();
  EXPECT_THAT(scope.rates, ElementsAre(1000, 50'000));
  EXPECT_EQ(std::tuple(scope.sample_bits, scope.adc_low_volts, scope.adc_high_volts), std::tuple(12, -5.0, 5.0));
  EXPECT_THAT(scope.ranges, ElementsAre(100, 1000));
  EXPECT_THAT(scope.gain_steps[0], ElementsAre(GainStep{210, {0.011, 0.012}}));
  EXPECT_THAT(scope.gain_steps[1], ElementsAre(GainStep{190, {-0.021, -0.022}}));
  EXPECT_THAT(scope.code_margins, ElementsAre(3, 5, 7, 2));
  EXPECT_EQ(std::tuple(scope.buffer_kib, scope.trigger_style_mask, scope.trigger_source_mask), std::tuple(64, 7U, 6));
  EXPECT_EQ(std::tuple(scope.has_front_percent, scope.has_level, scope.has_coupling), std::tuple(false, true, true));

  const recorddes& recorder = block.recorder.value();
  EXPECT_EQ(std::tuple(recorder.channel_count, recorder.sample_bits, recorder.chunk_factor), std::tuple(1, 8, 4096U));
  EXPECT_THAT(recorder.rates, ElementsAre(777));
  EXPECT_EQ(recorder.gain_steps, scope.gain_steps);
  EXPECT_EQ(std::tuple(recorder.adc_high_volts, recorder.default_low_mv, recorder.default_high_mv),
            std::tuple(5.0, -4000, 4500));
  EXPECT_EQ(std::tuple(block.logic->sample_bits, block.logic->rates[0], block.logic->chunk_factor),
            std::tuple(16, 24'000'000U, 512U));
}

TEST(InfoBlock, RecorderMayBringItsOwnFrontEnd) {
  Wire wire = Header(7, 2 | 4);
  ScopeSection(wire).B({4, 1, 1, 1}).L({777}).B({8, 0}).L({-1000, 1000}).B({1}).W({300, 0}).B({1});
  wire.W({101}).L({5}).W({102}).L({6}).W({0}).L({-100, 100, 9});
  const recorddes recorder = ParseInfoBlock(kUsbDevVer5, wire.bytes).value().recorder.value();
  EXPECT_THAT(recorder.ranges, ElementsAre(300));
  EXPECT_THAT(recorder.gain_steps[1], ElementsAre(GainStep{102, {0.006}}));
  EXPECT_EQ(std::tuple(recorder.adc_low_volts, recorder.default_low_mv, recorder.chunk_factor),
            std::tuple(-1.0, -100, 9U));
}

TEST(InfoBlock, OlderCalibrationChangesAtVersionsThreeAndFour) {
  const auto gains = [](int version, const Wire& calibration) {
    Wire wire = Header(version, 2).B({2, 1, 1, 1}).L({1000}).B({8, 0}).L({-1000, 1000}).W({100, 0});
    wire.bytes.insert(wire.bytes.end(), calibration.bytes.begin(), calibration.bytes.end());
    const oscillographdes scope = ParseInfoBlock(kUsbDev20, wire.W({48}).Pad().bytes).value().scope.value();
    EXPECT_EQ(scope.buffer_kib, 48);
    return scope.gain_steps[1];
  };
  EXPECT_THAT(gains(2, Wire().L({1, 2}).B({2}).W({100, 200})),
              ElementsAre(GainStep{100, {0.002}}, GainStep{200, {0.002}}));
  EXPECT_THAT(gains(3, Wire().B({2}).W({100}).L({1, 2}).W({200}).L({3, 4})),
              ElementsAre(GainStep{100, {0.002}}, GainStep{200, {0.004}}));
  EXPECT_THAT(gains(4, Wire().B({1}).W({100}).L({1}).W({97}).L({2})), ElementsAre(GainStep{97, {0.002}}));
}

TEST(InfoBlock, GeneratorEntriesChangeAtVersionsSevenEightAndTen) {
  const auto waves = [](Wire& wire) { return ParseInfoBlock(kUsbDevVer5, wire.Pad().bytes).value().generator->waves; };
  const auto entry = [](Wire& wire, int code) -> Wire& { return wire.B({code}).W({0, 5}).L({10, 900}).W({0}); };

  Wire six = Header(6, 1).B({1, 0, 1});
  EXPECT_THAT(waves(entry(six, 2).W({9}).L({70'000, 80'000, 1})),
              ElementsAre(hsfwavedes{2, {}, 10, 900, 5, {}, {70'000, 80'000, 9}, 1}));
  Wire seven = Header(7, 1).B({1, 0, 1});
  EXPECT_THAT(waves(entry(seven, 2).W({9, 7, 8}).L({1})), ElementsAre(hsfwavedes{2, {}, 10, 900, 5, {}, {7, 8, 9}, 1}));
  Wire eight = Header(8, 1).B({1, 0, 2});
  EXPECT_THAT(waves(entry(entry(eight, 2).L({1}), 4).L({0}).B({3}).W({100, 7, 8})),
              ElementsAre(hsfwavedes{2, {}, 10, 900, 5, {}, {7, 8, 100}, 1}, hsfwavedes{4, {}, 10, 900, 5, {}, {}, 0}));
  Wire ten = Header(10, 1, {1}).B({1, 0, 2});
  EXPECT_THAT(waves(entry(ten, 1 | 16).L({0})),
              ElementsAre(hsfwavedes{1, {}, 1, 90, 0.5, {}, {}, 0}, hsfwavedes{16, {}, 1, 90, 0.5, {}, {}, 0}));

  Wire too_many = Header(10, 1, {1}).B({1, 0, 2});
  EXPECT_FALSE(ParseInfoBlock(kUsbDevVer5, entry(too_many, 1 | 4 | 16).Pad().bytes));
}

TEST(InfoBlock, RatesAreDividedClocksFromVersionTen) {
  const auto parse = [](int clock, int divider) {
    return ParseInfoBlock(kUsbDevVer5,
                          Header(10, 8, {100'000'000, 80'000'000}).B({8, 8, 1, clock, divider}).L({1}).bytes);
  };
  EXPECT_THAT(parse(1, 4).value().logic->rates, ElementsAre(20'000'000));
  EXPECT_FALSE(parse(2, 4));
  EXPECT_FALSE(parse(1, 0));
}

TEST(InfoBlock, EachClassReadsOnlyWhatItKnows) {
  Wire generator_first = Header(7, 1 | 2).B({1}).Pad();
  EXPECT_FALSE(ParseInfoBlock(kUsbDev20, ScopeSection(generator_first).Pad().bytes).value().scope);

  const InfoBlock serial =
      ParseInfoBlock(kUsbDev, Header(1, 4).B({4, 1, 1, 1}).L({100}).B({8, 0}).W({0}).L({-1, 1, 64}).bytes).value();
  EXPECT_EQ(serial.recorder->chunk_factor, 64U);
  EXPECT_EQ(serial.header.capabilities, 0U);

  // A complete section is still refused when fewer bytes are left than its class expects.
  Wire scope = Header(1, 2).B({2, 1, 1, 1}).L({1000}).B({8, 0}).W({8, 0, -50, 50}).Pad(9);
  EXPECT_FALSE(ParseInfoBlock(kUsbDev, scope.Pad(16).bytes));
  EXPECT_EQ(ParseInfoBlock(kUsbDev, scope.Pad(1).bytes).value().scope->default_low_mv, -5000);
}

TEST(InfoBlock, ReadsEverySimulatedModel) {
  for (const simulator::BoardModel& model : simulator::Models()) {
    SCOPED_TRACE(model.name);
    const bool older = model.product == simulator::Product::kOlderUsb;
    const ProtocolClass protocol = model.IsSerial() ? kUsbDev : older ? kUsbDev20 : kUsbDevVer5;
    const InfoBlock block = ParseInfoBlock(protocol, simulator::InformationBlock(model)).value();
    EXPECT_EQ(block.header.model_name, model.name);
    EXPECT_EQ(block.generator.has_value(), model.generator.has_value());
    ASSERT_EQ(block.scope.has_value(), model.oscilloscope.has_value());
    ASSERT_EQ(block.recorder.has_value(), model.recorder.has_value());
    ASSERT_EQ(block.logic.has_value(), model.logic.has_value());
    if (block.scope) {
      EXPECT_EQ(block.scope->rates, model.oscilloscope->rates_hz);
      EXPECT_EQ(block.scope->trigger_style_mask, model.oscilloscope->trigger_styles);
    }
    if (block.recorder) {
      EXPECT_EQ(block.recorder->rates, model.recorder->rates_hz);
      EXPECT_EQ(block.recorder->chunk_factor, model.recorder->chunk_factor);
      EXPECT_EQ(block.recorder->sample_bits, 8);
      EXPECT_LT(block.recorder->default_low_mv, 0);
    }
    if (block.logic) {
      EXPECT_EQ(block.logic->rates, model.logic->rates_hz);
      EXPECT_EQ(block.logic->sample_bits, model.logic->width);
      EXPECT_EQ(block.logic->chunk_factor, model.logic->chunk_factor);
    }
  }
}

TEST(Identification, SerialRepliesMayStandInTheLastSlotAndCommandBytesAreSubstituted) {
  const IdentifyKey key;
  const auto slots = [](std::size_t size, std::size_t offset, std::span<const std::uint8_t> content) {
    Bytes bytes(size);
    std::ranges::copy(content, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
  };
  const auto echoes = [&](ProtocolClass protocol, std::size_t size, std::size_t offset) {
    return Identification(protocol, key, {}).Step(slots(size, offset, key.pattern)).has_value();
  };
  EXPECT_TRUE(echoes(kUsbDev, 224, 192) && echoes(kUsbDev, 96, 64) && echoes(kUsbDev, 50, 0));
  EXPECT_FALSE(echoes(kUsbDev, 224, 0) || echoes(kUsbDev20, 224, 192));

  const Bytes half = {6, 7, 8, 9, 10};
  const auto answer = [&](ProtocolClass protocol, const Bytes& reply) {
    Identification exchange(protocol, key, {2, 3, 4, 5, 1});
    const auto challenge = exchange.Step(key.pattern);
    EXPECT_THAT(challenge->bytes(), ElementsAre(2, 3, 4, 5, 1));
    const auto both = exchange.Step(reply);
    return both ? Bytes(both->bytes().begin(), both->bytes().end()) : Bytes{};
  };
  EXPECT_THAT(answer(kUsbDevVer5, half), ElementsAre(2, 3, 4, 5, 1, 6, 7, 8, 9, 10));
  EXPECT_THAT(answer(kUsbDev, slots(224, 192, half)), ElementsAre(key.substitute, 3, 4, 5, 1, 6, 7, 8, 9, 10));
  EXPECT_THAT(answer(kUsbDev, slots(33, 0, half)), ElementsAre());
}

TEST(Identification, TheKeyComesFromTheSettingsWhenItIsWellFormed) {
  MemorySettings settings;
  settings.SetText("Identify_Pattern", "000102030405060708fF");
  settings.SetInt("Identify_Substitute", 9);
  EXPECT_EQ(LoadIdentifyKey(settings), (IdentifyKey{{0, 1, 2, 3, 4, 5, 6, 7, 8, 255}, 9}));
  settings.SetText("Identify_Pattern", "000102030405060708fx");
  settings.SetInt("Identify_Substitute", 2);
  EXPECT_EQ(LoadIdentifyKey(settings), IdentifyKey{});
}

TEST(SerialSamplePacket, NeedsAHundredBytesAndAllThatItAnnounces) {
  const auto packet = [](int count, std::size_t following) {
    return Wire().B({2, 1, 0}).L({1000, 50'000}).Pad(6).L({count}).Pad(following).bytes;
  };
  const SerialSampleHeader header = ParseSerialSamplePacket(packet(70, 79)).value();
  EXPECT_EQ(std::tuple(header.volts_per_code[0], header.zero_volts[0], header.samples_offset, header.sample_bytes),
            std::tuple(0.01, 0.5, 21U, 70U));
  EXPECT_FALSE(ParseSerialSamplePacket(packet(70, 78)));
  EXPECT_FALSE(ParseSerialSamplePacket(packet(200, 199)));
  EXPECT_TRUE(IsPartialSerialSamplePacket(packet(200, 199)));
  EXPECT_FALSE(IsPartialSerialSamplePacket(packet(-1, 199))) << "Waiting for gigabytes would never end";
}

}  // namespace
}  // namespace korvane::test
