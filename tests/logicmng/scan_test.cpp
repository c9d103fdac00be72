#include <fmt/format.h>

#include <functional>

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

/// Each group's and each block's AND and OR are those of its records, as the searches for changes take them to be, and
/// every block but the last is full.
void ExpectBitsOfItsRecords(const LogicMemFileCp& capture) {
  constexpr std::size_t kGroup = LogicMemFileBlock::kGroupRecords;
  for (std::size_t at = 0; at < capture.BlockCount(); ++at) {
    const LogicMemFileBlock& block = capture.Block(at);
    if (at + 1 < capture.BlockCount()) {
      EXPECT_TRUE(block.full()) << "block " << at;
    }
    LogicMemFileBlock::Bits whole;
    for (std::size_t group = 0; group * kGroup < block.size(); ++group) {
      LogicMemFileBlock::Bits bits;
      for (std::size_t record = group * kGroup; record < std::min(block.size(), (group + 1) * kGroup); ++record) {
        bits.Add({block[record].value, block[record].value});
      }
      ASSERT_EQ(block.group(group).all_set, bits.all_set) << "block " << at << ", group " << group;
      ASSERT_EQ(block.group(group).any_set, bits.any_set) << "block " << at << ", group " << group;
      whole.Add(bits);
    }
    EXPECT_EQ(block.whole().all_set, whole.all_set) << "block " << at;
    EXPECT_EQ(block.whole().any_set, whole.any_set) << "block " << at;
  }
}

/// The records of the stream, given to the scanner in chunks of these sizes in turn. Each chunk lies in memory of its
/// own size, so that a read past either of its ends is caught by the address checks of a sanitized build.
Records ScanInto(LogicMemFileCp& capture, const Bytes8& bytes, int bits, std::uint64_t lead_in,
                 const std::vector<std::size_t>& chunks) {
  TransitionScanner scanner(capture, bits, lead_in);
  for (std::size_t at = 0, turn = 0; at < bytes.size(); ++turn) {
    const std::size_t size = std::min(chunks[turn % chunks.size()], bytes.size() - at);
    const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), size, chunk.get());
    EXPECT_THAT(scanner.Scan(std::as_bytes(std::span(chunk.get(), size))), Succeeds());
    at += size;
  }
  EXPECT_THAT(scanner.Finish(), Succeeds());
  EXPECT_EQ(scanner.samples(), bytes.size() / (bits / 8));
  ExpectBitsOfItsRecords(capture);
  return AllRecords(capture);
}
Records Scan(const Bytes8& bytes, int bits, std::uint64_t lead_in, const std::vector<std::size_t>& chunks,
             std::size_t* blocks = nullptr) {
  const auto capture = MakeCapture({});
  Records records = ScanInto(*capture, bytes, bits, lead_in, chunks);
  if (blocks) *blocks = capture->BlockCount();
  return records;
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
    std::fill_n(std::span(bytes).subspan(4000 * width).begin(), 201 * width, 1);
    for (const std::size_t chunk : {4096 * width, std::size_t{1000}, 2048 * width, std::size_t{3}}) {
      EXPECT_THAT(Scan(bytes, bits, lead_in, {chunk}),
                  ElementsAre(TransitionRecord{0, 0}, TransitionRecord{high, std::uint32_t(4000 - lead_in)},
                              TransitionRecord{0, std::uint32_t(4201 - lead_in)},
                              TransitionRecord{0, std::uint32_t(8191 - lead_in)}))
          << bits << " bits in chunks of " << chunk;
    }
  }
}

/// Samples of the given width as the board sends them, little-endian.
Bytes8 AsBytes(const std::vector<std::uint32_t>& samples, int bits) {
  Bytes8 bytes;
  for (const std::uint32_t sample : samples) {
    bytes.push_back(static_cast<std::uint8_t>(sample));
    if (bits == 16) bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
  }
  return bytes;
}

struct Pattern {
  const char* name;
  /// The sample at `at`, of at most 16 bits; `previous` is the one before.
  std::function<std::uint32_t(std::mt19937&, std::size_t at, std::uint32_t previous)> sample;
};

TEST(TransitionScan, AgreesWithASampleBySampleScanInAnyChunks) {
  const std::vector<Pattern> patterns{
      {"all equal", [](std::mt19937&, std::size_t, std::uint32_t) { return 0xA55Au; }},
      {"all changing", [](std::mt19937&, std::size_t at, std::uint32_t) { return std::uint32_t(at * 0x0101 + 7); }},
      {"all changing in the top bit",
       [](std::mt19937&, std::size_t, std::uint32_t previous) { return previous ^ 0x8080u; }},
      {"runs of a few values, some long",
       [](std::mt19937& random, std::size_t, std::uint32_t previous) {
         const std::uint32_t values[] = {0, 0xFFFF, 0x1010, 0x1111};
         return random() % (random() % 4 == 0 ? 20'000 : 20) == 0 ? values[random() % 4] : previous;
       }},
      {"runs longer than a word",
       [](std::mt19937& random, std::size_t, std::uint32_t previous) {
         return random() % 12 == 0 ? static_cast<std::uint32_t>(random() & 0xFFFF) : previous;
       }},
      {"words of some changes",
       [](std::mt19937& random, std::size_t, std::uint32_t previous) {
         return random() % 3 == 0 ? previous : static_cast<std::uint32_t>(random() % 3 * 0x4141);
       }},
      {"a bit of either byte now and then, the top ones too",
       [](std::mt19937& random, std::size_t, std::uint32_t previous) {
         return random() % 4 == 0 ? previous ^ std::uint32_t{1} << random() % 16 : previous;
       }},
      {"all changing, now and then not",
       [](std::mt19937& random, std::size_t, std::uint32_t previous) {
         return random() % 50 == 0 ? previous : previous + 1;
       }},
  };
  std::mt19937 random(11);
  for (const Pattern& pattern : patterns) {
    for (int round = 0; round < 12; ++round) {
      const int bits = round % 2 ? 8 : 16;
      // Long enough for a few blocks of records, where every sample changes.
      std::vector<std::uint32_t> samples(random() % 5 == 0 ? random() % 40 : random() % 30'000);
      std::uint32_t previous = 0;
      for (std::size_t at = 0; at < samples.size(); ++at) previous = samples[at] = pattern.sample(random, at, previous);
      const Bytes8 bytes = AsBytes(samples, bits);
      const std::uint64_t lead_in = round % 3 == 0 ? 2048 * 8 / bits : 0;
      const std::vector<std::size_t> chunks =
          round % 4 == 0 ? std::vector<std::size_t>{bytes.size() + 1}
                         : std::vector<std::size_t>{1 + random() % 5000, 1 + random() % 7, 65'536};
      const std::string where =
          fmt::format("{}, {} bits, {} samples, round {}", pattern.name, bits, samples.size(), round);
      ASSERT_EQ(Scan(bytes, bits, lead_in, chunks), ReferenceScan(bytes, bits == 16, lead_in)) << where;
      if (HasFailure()) FAIL() << where;
    }
  }
}

TEST(TransitionScan, ARunOfChangesThatBeginsWithinAGroupGivesEachGroupTheBitsOfItsOwnRecords) {
  // Every sample changes; the top bits are set from the second group of records on, and the ones below them only in
  // the first. A first chunk of 3 samples leaves the run's records a few places past the start of a group.
  for (const int bits : {8, 16}) {
    std::vector<std::uint32_t> samples(1000);
    for (std::size_t at = 0; at < samples.size(); ++at) {
      samples[at] = std::uint32_t(at % 64) | (at >= 64 ? 0x8080 : 0x4040);
    }
    const Bytes8 bytes = AsBytes(samples, bits);
    EXPECT_EQ(Scan(bytes, bits, 0, {std::size_t(3 * bits / 8), bytes.size()}), ReferenceScan(bytes, bits == 16, 0))
        << bits << " bits";
  }
}

TEST(TransitionScan, FillsALastBlockThatLiesOffAMultipleOf16Bytes) {
  // A capture may end in a block of storage of its own, anywhere in memory: there the records of a run of changes are
  // stored a word at a time, not 16 bytes at a time past the caches.
  for (const int bits : {8, 16}) {
    std::vector<std::uint32_t> samples(1000);
    for (std::size_t at = 0; at < samples.size(); ++at) samples[at] = std::uint32_t(at * 3);
    const Bytes8 bytes = AsBytes(samples, bits);
    const auto capture = MakeCapture({});
    const std::shared_ptr<TransitionRecord[]> storage(new TransitionRecord[kBlockRecords + 1]);
    TransitionRecord* const start = storage.get() + (reinterpret_cast<std::uintptr_t>(storage.get()) % 16 == 0 ? 1 : 0);
    LogicMemFileBlock block(std::shared_ptr<TransitionRecord[]>(storage, start), kBlockRecords);
    block.Append({7, 0});
    capture->AddBlock(std::move(block));
    Records expected{{7, 0}};
    for (const TransitionRecord& record : ReferenceScan(bytes, bits == 16, 0)) expected.push_back(record);
    EXPECT_EQ(ScanInto(*capture, bytes, bits, 0, {bytes.size()}), expected) << bits << " bits";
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
