#include "simulator/firmware/logic.h"

#include <algorithm>

#include "simulator/firmware/streams.h"
#include "simulator/firmware/wire.h"

namespace korvane::simulator {
namespace {

constexpr std::uint8_t kSetWidth = 130;
// The FIFO of the Ombe205 family holds this much from before, which comes first and counts as part of the capture.
constexpr std::size_t kStaleBytes = 2048;

/// Samples of a pattern whose cycle is too long to keep, made one by one.
class ComputedStream final : public SampleStream {
 public:
  ComputedStream(const LogicPattern& pattern, int width, Bytes lead_in)
      : pattern_(pattern), width_(width), lead_in_(std::move(lead_in)) {}

  void Fill(std::uint64_t position, std::span<std::uint8_t> out) const override {
    const std::uint64_t bytes_per_sample = static_cast<std::uint64_t>(width_) / 8;
    for (std::uint8_t& byte : out) {
      if (position < lead_in_.size()) {
        byte = lead_in_[static_cast<std::size_t>(position)];
      } else {
        const std::uint64_t at = position - lead_in_.size();
        const std::uint16_t sample = LogicSample(pattern_, width_, at / bytes_per_sample);
        byte = static_cast<std::uint8_t>(sample >> (8 * (at % bytes_per_sample)));
      }
      ++position;
    }
  }

 private:
  LogicPattern pattern_;
  int width_;
  Bytes lead_in_;
};

std::optional<std::uint64_t> CycleOf(const LogicPattern& pattern, int width) {
  if (pattern.counter) return std::uint64_t{1} << width;
  std::optional<std::uint64_t> cycle = 1;
  for (int channel = 0; channel < width && cycle; ++channel) {
    cycle = JointCycle(*cycle, std::max(pattern.squares[channel].period_samples, 1U));
  }
  return cycle;
}

}  // namespace

LogicPart::LogicPart(const BoardModel& model, Surroundings& surroundings, Pipes& pipes)
    : board_(model), surroundings_(surroundings), pipes_(pipes) {
  state_.width = model.logic->width;
  state_.rate_hz = model.logic->rates_hz.front();
}

void LogicPart::Handle(const Command& command, double now) {
  const bool ombe205 = board_.dialect == StreamDialect::kOmbe205;
  switch (command.code) {
    case kPrepare:
    case kStop: pipes_.DropSamples(); break;
    case kSetWidth:
      if (ombe205 && (command.value == 8 || command.value == 16)) state_.width = static_cast<int>(command.value);
      break;
    case kSetRate:
      if (std::ranges::count(board_.logic->rates_hz, command.payload[0]) != 0) state_.rate_hz = command.payload[0];
      break;
    default: break;
  }
  // The reply leaves before the first sample.
  pipes_.SendReply(Reply(command, ombe205));
  if (command.code == kAcquire) Stream(command.value, now);
}

void LogicPart::Stream(std::uint32_t count, double now) {
  ++state_.captures;
  const int width = state_.width;
  const std::uint64_t bytes_per_sample = static_cast<std::uint64_t>(width) / 8;
  const LogicPattern& pattern = surroundings_.logic_pattern;
  Bytes lead_in = board_.dialect == StreamDialect::kOmbe205
                      ? StaleBytes(kStaleBytes, static_cast<std::uint64_t>(state_.captures) << 32)
                      : Bytes();

  std::shared_ptr<const SampleStream> stream;
  if (const auto cycle = CycleOf(pattern, width)) {
    Bytes samples(static_cast<std::size_t>(*cycle * bytes_per_sample));
    for (std::uint64_t n = 0; n < *cycle; ++n) {
      const std::uint16_t sample = LogicSample(pattern, width, n);
      for (std::uint64_t byte = 0; byte < bytes_per_sample; ++byte) {
        samples[n * bytes_per_sample + byte] = static_cast<std::uint8_t>(sample >> (8 * byte));
      }
    }
    stream = std::make_shared<CyclicStream>(std::move(lead_in), samples);
  } else {
    stream = std::make_shared<ComputedStream>(pattern, width, std::move(lead_in));
  }
  const double bytes_per_second = static_cast<double>(state_.rate_hz) * static_cast<double>(bytes_per_sample);
  pipes_.SendStream(std::move(stream), count * bytes_per_sample,
                    {surroundings_.stream_pace, now, bytes_per_second, surroundings_.burst_seconds},
                    surroundings_.faults);
}

std::uint16_t LogicSample(const LogicPattern& pattern, int width, std::uint64_t n) {
  if (pattern.counter) return static_cast<std::uint16_t>(n & ((std::uint64_t{1} << width) - 1));
  std::uint16_t sample = 0;
  for (int channel = 0; channel < width; ++channel) {
    const LogicPattern::Square& square = pattern.squares[channel];
    const std::uint64_t period = std::max(square.period_samples, 1U);
    if ((n + square.phase_samples) % period < period / 2) sample |= static_cast<std::uint16_t>(1U << channel);
  }
  return sample;
}

}  // namespace korvane::simulator
