#include "wavefile/blocks/block_info.h"

#include "wave/frame.h"

namespace korvane {

std::size_t SamplesToDoubles(SampleFormat format, std::span<const std::byte> samples, std::size_t first,
                             std::span<double> destination) {
  WaveUpdateMsg frame({.channel_count = 1}, format, samples);
  frame.AddChannel(ChannelStatus::kFirstFrame, kChannel1);
  return frame.GetChannelVolts(kChannel1, destination, first);
}

}  // namespace korvane
