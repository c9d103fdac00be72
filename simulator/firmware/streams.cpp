#include "simulator/firmware/streams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace korvane::simulator {
namespace {

constexpr std::size_t kLeastCopy = 1 << 16;
constexpr double kMillihertzPerHertz = 1000;

std::uint64_t Mixed(std::uint64_t key) {
  key += 0x9E3779B97F4A7C15;
  key = (key ^ (key >> 30)) * 0xBF58476D1CE4E5B9;
  key = (key ^ (key >> 27)) * 0x94D049BB133111EB;
  return key ^ (key >> 31);
}

}  // namespace

CyclicStream::CyclicStream(Bytes lead_in, const Bytes& cycle) : lead_in_(std::move(lead_in)) {
  const std::size_t copies = cycle.empty() ? 0 : (kLeastCopy + cycle.size() - 1) / cycle.size();
  cycles_.reserve(copies * cycle.size());
  for (std::size_t i = 0; i < copies; ++i) cycles_.insert(cycles_.end(), cycle.begin(), cycle.end());
}

void CyclicStream::Fill(std::uint64_t position, std::span<std::uint8_t> out) const {
  while (!out.empty()) {
    std::span<const std::uint8_t> from;
    if (position >= lead_in_.size() && cycles_.empty()) {
      std::ranges::fill(out, 0);
      return;
    }
    if (position < lead_in_.size()) {
      from = std::span(lead_in_).subspan(static_cast<std::size_t>(position));
    } else {
      from = std::span(cycles_).subspan(static_cast<std::size_t>((position - lead_in_.size()) % cycles_.size()));
    }
    const std::size_t count = std::min(from.size(), out.size());
    std::memcpy(out.data(), from.data(), count);
    out = out.subspan(count);
    position += count;
  }
}

std::optional<std::uint64_t> CycleOf(double hertz, std::uint32_t rate_hz) {
  const double millihertz = std::abs(hertz) * kMillihertzPerHertz;
  const double whole = std::round(millihertz);
  if (std::abs(millihertz - whole) > 1e-6 * std::max(whole, 1.0) || rate_hz == 0) return std::nullopt;
  const std::uint64_t rate_millihertz = std::uint64_t{rate_hz} * 1000;
  const auto cycle = rate_millihertz / std::gcd(static_cast<std::uint64_t>(whole), rate_millihertz);
  if (cycle > kLongestCycle) return std::nullopt;
  return cycle;
}

std::optional<std::uint64_t> JointCycle(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t joint = a / std::gcd(a, b) * b;
  if (joint > kLongestCycle) return std::nullopt;
  return joint;
}

double KeyedNoise(std::uint64_t key) {
  // Three uniform bytes add up to something bell-shaped.
  constexpr double kMean = 3 * 127.5;
  constexpr double kDeviation = 128;
  const std::uint64_t bits = Mixed(key);
  const auto sum = static_cast<double>((bits & 0xFF) + (bits >> 8 & 0xFF) + (bits >> 16 & 0xFF));
  return (sum - kMean) / kDeviation;
}

Bytes StaleBytes(std::size_t count, std::uint64_t seed) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(Mixed(seed + i));
  return bytes;
}

}  // namespace korvane::simulator
