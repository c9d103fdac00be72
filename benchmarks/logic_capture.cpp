// The logic analyser's side of a capture: turning the board's samples into transitions must keep up with ten times the
// fastest board (100 MB/s), and a plot's queries must cost what its width costs, not what the capture holds.

#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "benchmarks/paired.h"
#include "logicmng/capture/transition_scan.h"
#include "platform/large_memory.h"

namespace korvane::benchmarks {
namespace {

constexpr std::size_t kStreamBytes = std::size_t{64} << 20;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
constexpr std::uint32_t kRate = 100'000'000;
constexpr int kColumns = 1920;

void Require(bool done) {
  if (!done) throw std::runtime_error("a logic capture failed");
}

/// Each channel a square wave of its own half period in samples.
std::vector<std::byte> Squares(int bits, const std::vector<std::uint64_t>& half_periods, std::size_t bytes) {
  const std::size_t width = bits / 8;
  std::vector<std::byte> stream(bytes);
  for (std::size_t sample = 0; sample < bytes / width; ++sample) {
    std::uint32_t value = 0;
    for (std::size_t channel = 0; channel < half_periods.size(); ++channel) {
      value |= static_cast<std::uint32_t>((sample / half_periods[channel]) & 1) << channel;
    }
    std::memcpy(&stream[sample * width], &value, width);
  }
  return stream;
}

/// Busy lines: one channel changes every 16 samples, the slowest every 400; a change every 6 samples on the whole.
std::vector<std::byte> BusyBus(int bits) {
  std::vector<std::uint64_t> half_periods{16, 24, 40, 64, 100, 160, 256, 400};
  if (bits == 16) half_periods.insert(half_periods.end(), {640, 1000, 1600, 2560, 4000, 6400, 10'000, 16'000});
  return Squares(bits, half_periods, kStreamBytes);
}

/// A bus that is mostly idle: a strobe every 10,000 samples.
std::vector<std::byte> QuietBus() { return Squares(8, {5000}, kStreamBytes); }

/// The worst case: a counter, whose lowest bit changes at every sample, so that each byte becomes 8 bytes of records.
/// Shorter, for the memory that they take.
std::vector<std::byte> Counter() { return Squares(8, {1, 2, 4, 8, 16, 32, 64, 128}, kStreamBytes / 4); }
/// The same of 16 bits: the same bytes, each two of them 8 bytes of records.
std::vector<std::byte> Counter16() {
  return Squares(16, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16'384, 32'768}, kStreamBytes / 4);
}

/// Scans the stream in chunks as they come from the board, into a new capture each time. The capture takes the memory
/// that the one before gave back, as when a capture follows one whose tab was closed; `fresh`, memory straight from the
/// system, as the first capture of the program does.
Body Scan(std::vector<std::byte> (*make)(), int bits, bool fresh = false) {
  return [=](benchmark::State& state) {
    const std::vector<std::byte> stream = make();
    for (auto _ : state) {
      if (fresh) {
        state.PauseTiming();
        ReleaseKeptLargeMemory();
        state.ResumeTiming();
      }
      LogicMemFileCp capture("capture", {.channel_count = static_cast<std::uint16_t>(bits), .sample_rate = kRate});
      TransitionScanner scanner(capture, bits, 2048 * 8 / bits);
      for (std::size_t at = 0; at < stream.size(); at += kChunkBytes) {
        Require(scanner.Scan(std::span(stream).subspan(at, std::min(kChunkBytes, stream.size() - at))).IsOk());
      }
      Require(scanner.Finish().IsOk());
      state.PauseTiming();
      benchmark::DoNotOptimize(capture.RecordCount());
      state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
  };
}

/// Copies the same bytes, chunk by chunk.
Body Copy(std::vector<std::byte> (*make)()) {
  return [=](benchmark::State& state) {
    const std::vector<std::byte> stream = make();
    std::vector<std::byte> copy(stream.size());
    for (auto _ : state) {
      for (std::size_t at = 0; at < stream.size(); at += kChunkBytes) {
        std::memcpy(&copy[at], &stream[at], std::min(kChunkBytes, stream.size() - at));
      }
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
  };
}

/// Reads every byte once, chunk by chunk, as fast as a plain loop can: 64 bytes a turn, OR-ed into four vectors so that
/// the loads need not wait for each other.
std::uint64_t ReadAll(std::span<const std::byte> bytes) {
  std::uint64_t folded = 0;
  std::size_t at = 0;
#if defined(__x86_64__)
  const auto load = [&](std::size_t offset) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&bytes[at + offset]));  // NOLINT: the bytes
  };
  __m128i first = _mm_setzero_si128();
  __m128i second = first;
  __m128i third = first;
  __m128i fourth = first;
  for (; at + 64 <= bytes.size(); at += 64) {
    first = _mm_or_si128(first, load(0));
    second = _mm_or_si128(second, load(16));
    third = _mm_or_si128(third, load(32));
    fourth = _mm_or_si128(fourth, load(48));
  }
  const __m128i all = _mm_or_si128(_mm_or_si128(first, second), _mm_or_si128(third, fourth));
  folded = static_cast<std::uint64_t>(_mm_cvtsi128_si64(all) | _mm_cvtsi128_si64(_mm_unpackhi_epi64(all, all)));
#endif
  for (; at < bytes.size(); ++at) folded |= static_cast<std::uint64_t>(bytes[at]);
  return folded;
}

Body Read(std::vector<std::byte> (*make)()) {
  return [=](benchmark::State& state) {
    const std::vector<std::byte> stream = make();
    for (auto _ : state) {
      for (std::size_t at = 0; at < stream.size(); at += kChunkBytes) {
        benchmark::DoNotOptimize(ReadAll(std::span(stream).subspan(at, std::min(kChunkBytes, stream.size() - at))));
      }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
  };
}

/// A capture with a change at every second sample of channel 0 and two on channel 7, the quiet one.
LogicMemFileCp Busy(std::uint32_t records) {
  LogicMemFileCp capture("capture", {.channel_count = 8, .sample_rate = kRate});
  for (std::uint32_t record = 0; record < records; ++record) {
    const std::uint32_t quiet = record > records / 3 && record < 2 * (records / 3) ? 0x80 : 0;
    capture.Append({(record & 1) | quiet, 2 * record});
  }
  return capture;
}

/// One paint of a whole capture: the columns of all channels, and the edges around the middle on the quiet channel.
Body Paint(std::uint32_t records) {
  return [=](benchmark::State& state) {
    const LogicMemFileCp capture = Busy(records);
    logicpoints points(kColumns);
    points.end_ps = capture.GetDurationPs();
    for (auto _ : state) {
      points.start_ps = points.start_ps == 0 ? -1 : 0;  // past the cache
      Require(capture.FillPoints(points));
      LogicPlotPoint edges[3] = {{.time_ps = capture.GetDurationPs() / 2}, {}, {}};
      Require(capture.FindEdges(7, edges[0], edges[1], edges[2]) == 2);
    }
  };
}

std::vector<std::byte> BusyBus8() { return BusyBus(8); }
std::vector<std::byte> BusyBus16() { return BusyBus(16); }

/// A scan against a copy of the same bytes and, as `<name>_vs_read`, against a read of them.
bool PairScan(const std::string& name, double target, std::vector<std::byte> (*make)(), int bits) {
  return Pair(name, target, Scan(make, bits), {"copy of the samples", Copy(make)}) &&
         Pair(name + "_vs_read", target, Scan(make, bits), {"read of the samples", Read(make)});
}

const bool kRegistered =
    PairScan("logic_scan_busy_8bit", 6, BusyBus8, 8) && PairScan("logic_scan_busy_16bit", 6, BusyBus16, 16) &&
    PairScan("logic_scan_quiet", 1.5, QuietBus, 8) && PairScan("logic_scan_counter", 16, Counter, 8) &&
    PairScan("logic_scan_counter_16bit", 16, Counter16, 16) &&
    Pair("logic_scan_counter_fresh", 16, Scan(Counter, 8, true), {"copy of the samples", Copy(Counter)}) &&
    Pair("logic_paint", 4, Paint(16'000'000), {"capture of 1/1000 the length", Paint(16'000)}, 5);

}  // namespace
}  // namespace korvane::benchmarks
