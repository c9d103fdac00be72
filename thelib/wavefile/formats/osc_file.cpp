#include "wavefile/formats/osc_file.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "wavefile/formats/chunk_tag.h"

namespace korvane {
namespace {

constexpr std::uint16_t kMillivoltVersion = 1;
constexpr std::uint16_t kCurrentVersion = 2;
constexpr double kMillivoltsPerVolt = 1000;
constexpr unsigned kBitsPerByte = 8;
/// Another code for 32-bit integers, which are read as signed ones.
constexpr std::uint32_t kOtherInt32Code = 0x4000b;

#pragma pack(push, 1)
struct FileRecord {
  ChunkTag<6> magic = "OSC   ";
  std::uint16_t version = kCurrentVersion;
  std::uint32_t sample_rate = 0;
  std::uint8_t channel_count = 0;
  std::uint8_t bits_per_sample = 0;
  std::uint16_t packed_bytes = 0;  ///< Channels * bits / 8. No reader uses it.
  std::uint32_t format = 0;
  std::uint32_t trigger_position = 0;
};

struct ChannelRecord {
  ChunkTag<8> tag = "ZOOMBIAS";
  std::int32_t id = 0;
  double zoom = 0;
  double bias = 0;
};

struct DataRecord {
  ChunkTag<4> tag = "DATA";
  std::uint32_t byte_count = 0;
};
#pragma pack(pop)
static_assert(sizeof(FileRecord) == 24 && sizeof(ChannelRecord) == 28 && sizeof(DataRecord) == 8);

}  // namespace

Result<WaveFileHeader> AdvOscFile::ReadHeader(const File& file) {
  constexpr std::string_view kDamaged = "The header is damaged or incomplete";
  std::uint64_t offset = 0;
  FileRecord record;
  if (!ReadRecord(file, offset, record) || !record.magic.StartsWith("OSC")) return RefuseRead("It is not an .osc file");

  WaveFileHeader header{.format = record.format == kOtherInt32Code ? SampleFormat::kInt32 : SampleFormat{record.format},
                        .channel_count = record.channel_count,
                        .bits_per_sample = record.bits_per_sample,
                        .sample_rate = record.sample_rate};
  const bool in_millivolts = record.version == kMillivoltVersion;
  if (!in_millivolts) header.trigger_position = std::uint64_t{record.trigger_position};

  const double units_per_volt = in_millivolts ? kMillivoltsPerVolt : 1;
  for (auto& channel : std::span(header.channels).first(record.channel_count == 2 ? 2 : 1)) {
    ChannelRecord stored;
    if (!ReadRecord(file, offset, stored) || stored.tag != ChannelRecord().tag) return RefuseRead(kDamaged);
    channel = {stored.id, stored.zoom / units_per_volt, stored.bias / units_per_volt};
  }

  DataRecord data;
  if (!ReadRecord(file, offset, data) || data.tag != DataRecord().tag) return RefuseRead(kDamaged);
  header.data_offset = offset;
  CountSamples(header, data.byte_count, file.Size());
  return header;
}

Status AdvOscFile::WriteHeader(const WaveUpdateMsg& frame) {
  const std::size_t width = BytesPerSample(frame.format);
  const std::size_t bits = BytesForBits(frame.bits_per_sample) == width ? frame.bits_per_sample : width * kBitsPerByte;
  std::vector<std::byte> bytes;
  const auto add = [&](const auto& record) { std::ranges::copy(BytesOf(record), std::back_inserter(bytes)); };

  add(FileRecord{.sample_rate = frame.sample_rate,
                 .channel_count = static_cast<std::uint8_t>(frame.channel_count),
                 .bits_per_sample = static_cast<std::uint8_t>(bits),
                 .packed_bytes = static_cast<std::uint16_t>(frame.channel_count * bits / kBitsPerByte),
                 .format = static_cast<std::uint32_t>(frame.format),
                 .trigger_position = static_cast<std::uint32_t>(frame.trigger.position)});
  for (std::size_t lane = 0; lane < frame.channel_count; ++lane) {
    const WaveChannelInfo channel = ChannelOfLane(frame, lane);
    add(ChannelRecord{
        .id = channel.id, .zoom = channel.calibration.volts_per_code(), .bias = channel.calibration.volts_at_zero()});
  }
  add(DataRecord{});
  data_offset_ = bytes.size();
  return Append(bytes);
}

Status AdvOscFile::WriteBody(const WaveUpdateMsg& frame, std::size_t first, std::size_t count) {
  if (appended() == 0) {
    if (Status written = WriteHeader(frame); !written) return written;
  }
  const std::size_t frame_bytes = frame.channel_count * BytesPerSample(frame.format);
  const auto samples = frame.samples.bytes().subspan(first * frame_bytes, count * frame_bytes);
  const std::uint64_t total = appended() - data_offset_ + samples.size();
  if (total > std::numeric_limits<std::uint32_t>::max()) return RefuseWrite("An .osc file holds less than 4 GiB");

  // The count follows the samples, so a reader never sees it promise more than is there.
  if (Status written = Append(samples); !written) return written;
  const DataRecord data{.byte_count = static_cast<std::uint32_t>(total)};
  return Overwrite(data_offset_ - sizeof(data), BytesOf(data));
}

}  // namespace korvane
