#include "wavefile/convert/streamed_tracks.h"

#include <algorithm>
#include <vector>

#include "wavefile/blocks/min_max.h"
#include "wavefile/formats/file_factory.h"

namespace korvane {

std::string ChannelIdToName(int id) {
  switch (id) {
    case kChannel2: return "CH2";
    case kReferenceChannel: return "Ref";
    default: return "CH1";
  }
}

namespace {

std::string TrackName(const WaveUpdateMsg& chunk, int id) { return chunk.name + ChannelIdToName(id); }

void AddTrack(WaveMng& store, const WaveUpdateMsg& chunk, int id, std::uint64_t block_length) {
  constexpr double kNanosecondsPerSecond = 1e9;
  WaveTrackInfo info(SampleFormat::kDouble, id, chunk.sample_rate);
  info.storage = TrackStorage::kDisk;
  info.label = chunk.name;
  info.file_backed = chunk.binary_file && WaveFileType(chunk.name) == "osc";
  const double block_ns = static_cast<double>(block_length) / chunk.sample_rate * kNanosecondsPerSecond;
  store.AddTrack(TrackName(chunk, id), block_length, info, 0, block_ns);
}

/// Both channels of a recording in one pass over its samples, when their tracks read them back from it.
bool AppendPair(WaveMng& store, const WaveUpdateMsg& chunk) {
  const std::size_t count = chunk.sample_count();
  std::vector<MinMax> first(GroupCount(count, kFineGroup));
  std::vector<MinMax> second(first.size());
  if (chunk.GetPairCodeExtremes(kFineGroup, first, second) != first.size()) return false;
  if (!store.AppendExtremesToTrack(TrackName(chunk, kChannel1), count, first, chunk.CodeScaleOf(kChannel1))) {
    return false;
  }
  return store.AppendExtremesToTrack(TrackName(chunk, kChannel2), count, second, chunk.CodeScaleOf(kChannel2)) ||
         store.AppendChannelToTrack(TrackName(chunk, kChannel2), chunk, kChannel2);
}

}  // namespace

bool AppendChunkToTracks(WaveMng& store, const WaveUpdateMsg& chunk, std::uint64_t block_length) {
  if (chunk.sample_rate == 0 || block_length == 0) return false;
  const auto lock = store.Lock();
  const bool sampled = std::ranges::all_of(chunk.channels, HasSamples, &WaveChannelInfo::status);
  for (const WaveChannelInfo& channel : chunk.channels) {
    if (HasSamples(channel.status) && !store.HasTrack(TrackName(chunk, channel.id))) {
      AddTrack(store, chunk, channel.id, block_length);
    }
  }
  if (chunk.channel_count == 2 && chunk.channels.size() == 2 && sampled && AppendPair(store, chunk)) return true;

  bool appended = true;
  for (const WaveChannelInfo& channel : chunk.channels) {
    if (!HasSamples(channel.status)) continue;
    appended = store.AppendChannelToTrack(TrackName(chunk, channel.id), chunk, channel.id) && appended;
  }
  return appended;
}

}  // namespace korvane
