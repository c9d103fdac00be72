#pragma once

#include <cstdint>
#include <string>

#include "wave/frame.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {

/// How a recording or a streamed file names a channel's track after its own path: "CH1", "CH2", "Ref", or "CH1".
std::string ChannelIdToName(int id);

/// Appends a chunk of a recording or of a streamed file (AdvNFileLoad::LoadFile) to the tracks of that file, adding
/// them with its first chunk: one per channel, named by the file's path and the channel's name, labelled with the path,
/// of `block_length` samples per block, and summarised on disk. Those of an `.osc` file read their samples back from
/// it. The store has no block limit and temporary files. A notice without samples changes nothing.
bool AppendChunkToTracks(WaveMng& store, const WaveUpdateMsg& chunk, std::uint64_t block_length);

}  // namespace korvane
