#include "logicmng/capture/transition_scan.h"
#include "tests/logicmng/fixtures.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using Bytes8 = std::vector<std::uint8_t>;

/// What a scan of the whole stream must give, sample by sample.
Records ReferenceScan(const Bytes8& bytes, bool wide, std::uint64_t lead_in) {
  std::vector<std::uint32_t> samples;
  for (std::size_t at = 0; at + (wide ? 1 : 0) < bytes.size(); at += wide ? 2 : 1) {
    samples.push_back(wide ? bytes[at] | bytes[at + 1] << 8 : bytes[at]);
  }
  if (samples.empty()) return {};
  Records records{{samples[0], 0}};
  for (std::size_t at = lead_in; at < samples.size(); ++at) {
    if (samples[at] != records.back().value) records.push_back({samples[at], std::uint32_t(at - lead_in)});
  }
  records.push_back({samples.back(), std::uint32_t(samples.size() > lead_in ? samples.size() - 1 - lead_in : 0)});
  return records;
}

/// The records of the stream, given to the scanner in chunks of these sizes in turn.
Records Scan(const Bytes8& bytes, int bits, std::uint64_t lead_in, const std::vector<std::size_t>& chunks,
             std::size_t* blocks = nullptr) {
  const auto capture = MakeCapture({});
  TransitionScanner scanner(*capture, bits, lead_in);
  for (std::size_t at = 0, turn = 0; at < bytes.size(); ++turn) {
    const std::size_t size = std::min(chunks[turn % chunks.size()], bytes.size() - at);
    EXPECT_THAT(scanner.Scan(std::as_bytes(std::span(bytes).subspan(at, size))), Succeeds());
    at += size;
  }
  EXPECT_THAT(scanner.Finish(), Succeeds());
  EXPECT_EQ(scanner.samples(), bytes.size() / (bits / 8));
  if (blocks) *blocks = capture->BlockCount();
  return AllRecords(*capture);
}

TEST(TransitionScan, StoresOneRecordPerChangeAndTheEnd) {
  EXPECT_THAT(Scan({5, 5, 5, 7, 7, 5}, 8, 0, {6}), ElementsAre(TransitionRecord{5, 0}, TransitionRecord{7, 3},
                                                               TransitionRecord{5, 5}, TransitionRecord{5, 5}));
  // Little-endian words.
  EXPECT_THAT(Scan({0x34, 0x12, 0x34, 0x12, 0x00, 0x80}, 16, 0, {1}),
              ElementsAre(TransitionRecord{0x1234, 0}, TransitionRecord{0x8000, 2}, TransitionRecord{0x8000, 2}));
  EXPECT_THAT(Scan(Bytes8(10'000, 0x3C), 8, 0, {4096}),
              ElementsAre(TransitionRecord{0x3C, 0}, TransitionRecord{0x3C, 9999}));
  EXPECT_THAT(Scan({}, 8, 0, {1}), ElementsAre());
}

TEST(TransitionScan, TheLeadInGivesTheFirstValueAndNoIndexes) {
  // 2048 bytes: 2048 samples of 8 bits, or 1024 of 16.
  Bytes8 bytes(2048, 1);
  bytes.resize(2248, 2);
  EXPECT_THAT(Scan(bytes, 8, 2048, {4096}),
              ElementsAre(TransitionRecord{1, 0}, TransitionRecord{2, 0}, TransitionRecord{2, 199}));
  EXPECT_THAT(Scan(bytes, 16, 1024, {4096}),
              ElementsAre(TransitionRecord{0x0101, 0}, TransitionRecord{0x0202, 0}, TransitionRecord{0x0202, 99}));
  EXPECT_THAT(Scan(Bytes8(10'000, 0x3C), 8, 2048, {4096}),
              ElementsAre(TransitionRecord{0x3C, 0}, TransitionRecord{0x3C, 7951}));
  EXPECT_THAT(Scan(Bytes8(1000, 7), 8, 2048, {4096}), ElementsAre(TransitionRecord{7, 0}, TransitionRecord{7, 0}));
}

TEST(TransitionScan, APulseAcrossAChunkBoundaryKeepsItsWidth) {
  // High from raw sample 4000 to 4200, over the end of the first chunk of 4096 samples.
  for (const int bits : {8, 16}) {
    const std::size_t width = bits / 8;
    const std::uint64_t lead_in = 2048 / width;
    const std::uint32_t high = bits == 8 ? 0x01 : 0x0101;
    Bytes8 bytes(8192 * width, 0);
    std::fill(bytes.begin() + 4000 * width, bytes.begin() + 4201 * width, 1);
    for (const std::size_t chunk : {4096 * width, std::size_t{1000}, 2048 * width, std::size_t{3}}) {
      EXPECT_THAT(Scan(bytes, bits, lead_in, {chunk}),
                  ElementsAre(TransitionRecord{0, 0}, TransitionRecord{high, std::uint32_t(4000 - lead_in)},
                              TransitionRecord{0, std::uint32_t(4201 - lead_in)},
                              TransitionRecord{0, std::uint32_t(8191 - lead_in)}))
          << bits << " bits in chunks of " << chunk;
    }
  }
}

TEST(TransitionScan, AgreesWithASampleBySampleScanInAnyChunks) {
  std::mt19937 random(11);
  for (int round = 0; round < 60; ++round) {
    const int bits = round % 2 ? 8 : 16;
    Bytes8 bytes;
    const std::size_t length = random() % 200'000;
    const Bytes8 values{0, 0xFF, 0x10, 0x11};
    while (bytes.size() < length) {
      const std::size_t run = random() % 4 == 0 ? random() % 20'000 : 1 + random() % 40;
      bytes.insert(bytes.end(), run, values[random() % values.size()]);
    }
    const std::uint64_t lead_in = round % 3 == 0 ? 2048 * 8 / bits : 0;
    const std::vector<std::size_t> chunks{1 + random() % 5000, 1 + random() % 7, 65'536};
    ASSERT_EQ(Scan(bytes, bits, lead_in, chunks), ReferenceScan(bytes, bits == 16, lead_in)) << round;
  }
}

TEST(TransitionScan, FillsBlocksToTheirEnd) {
  // 4097 changes and the end record.
  Bytes8 bytes(4097);
  for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = at % 2;
  std::size_t blocks = 0;
  const Records records = Scan(bytes, 8, 0, {4097}, &blocks);
  EXPECT_EQ(records.size(), 4098);
  EXPECT_EQ(blocks, 2);
}

}  // namespace
}  // namespace korvane::test
