#include "wavefile/formats/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "wavefile/formats/chunk_tag.h"

namespace korvane {
namespace {

constexpr std::uint16_t kFloatFormatTag = 3;
constexpr std::uint16_t kFloatBits = 32;
constexpr std::uint32_t kFormatSize = 16;
constexpr std::uint32_t kExtendedFormatSize = 18;
constexpr std::uint64_t kMaxChunkSize = std::numeric_limits<std::uint32_t>::max();

#pragma pack(push, 1)
struct Chunk {
  ChunkTag<4> tag;
  std::uint32_t size = 0;
};

struct Opening {
  Chunk riff{"RIFF"};
  ChunkTag<4> form = "WAVE";
  Chunk format{"fmt ", kFormatSize};
  std::uint16_t format_tag = kFloatFormatTag;
  std::uint16_t channel_count = 0;
  std::uint32_t sample_rate = 0;
  std::uint32_t byte_rate = 0;
  std::uint16_t block_alignment = 0;
  std::uint16_t bits_per_sample = kFloatBits;
};

struct Header {
  Opening opening;
  Chunk fact{"fact", sizeof(std::uint32_t)};
  std::uint32_t fact_field = 0;
  Chunk data{"data"};
};
#pragma pack(pop)
static_assert(sizeof(Header) == 56);

}  // namespace

Result<WaveFileHeader> AdvWaveFile::ReadHeader(const File& file) {
  const Header expected;
  std::uint64_t offset = 0;
  Opening opening;
  if (!ReadRecord(file, offset, opening) || opening.riff.tag != expected.opening.riff.tag ||
      opening.form != expected.opening.form || !opening.format.tag.StartsWith("fmt")) {
    return RefuseRead("It is not a WAVE file");
  }
  if (opening.format_tag != kFloatFormatTag || opening.bits_per_sample != kFloatBits) {
    return RefuseRead("Only 32-bit floating-point samples are supported");
  }
  if (opening.format.size == kExtendedFormatSize) offset += kExtendedFormatSize - kFormatSize;

  Chunk chunk = expected.data;
  std::uint32_t fact_field = 0;
  bool complete = ReadRecord(file, offset, chunk);
  if (complete && chunk.tag == expected.fact.tag) {
    complete = ReadRecord(file, offset, fact_field) && ReadRecord(file, offset, chunk);
  }
  if (!complete || chunk.tag != expected.data.tag) return RefuseRead("No samples follow the header");

  WaveFileHeader header{.format = SampleFormat::kFloat,
                        .channel_count = opening.channel_count,
                        .bits_per_sample = kFloatBits,
                        .sample_rate = opening.sample_rate,
                        .trigger_position = fact_field,
                        .data_offset = offset};
  if (header.channel_count == 1) header.channels[0].id = kReferenceChannel;
  CountSamples(header, chunk.size, file.Size());
  return header;
}

Status AdvWaveFile::WriteHeader(std::uint16_t channel_count, std::uint32_t sample_rate, std::uint32_t fact) {
  const std::size_t block_alignment = channel_count * sizeof(float);
  Header header{.fact_field = fact};
  header.opening.riff.size = sizeof(Header) - sizeof(Chunk);
  header.opening.channel_count = channel_count;
  header.opening.sample_rate = sample_rate;
  header.opening.byte_rate = static_cast<std::uint32_t>(std::min(sample_rate * block_alignment, kMaxChunkSize));
  header.opening.block_alignment = static_cast<std::uint16_t>(block_alignment);
  return Append(BytesOf(header));
}

Status AdvWaveFile::WriteFloats(std::span<const float> values) {
  const std::uint64_t file_size = appended() + values.size_bytes();
  if (file_size > kMaxChunkSize + sizeof(Chunk)) return RefuseWrite("A WAVE file holds less than 4 GiB");
  if (Status written = Append(std::as_bytes(values)); !written) return written;

  Header header;
  header.opening.riff.size = static_cast<std::uint32_t>(file_size - sizeof(Chunk));
  header.data.size = static_cast<std::uint32_t>(file_size - sizeof(Header));
  if (Status written = Overwrite(0, BytesOf(header.opening.riff)); !written) return written;
  return Overwrite(offsetof(Header, data), BytesOf(header.data));
}

void AdvWaveFile::TakeVolts(const WaveUpdateMsg& frame, std::size_t first, std::size_t count) {
  const std::size_t lanes = frame.channel_count;
  values_.resize(count * lanes);
  for (std::size_t lane = 0; lane < lanes; ++lane) {
    volts_.assign(count, 0.0);
    frame.GetChannelVolts(ChannelOfLane(frame, lane).id, volts_, first);
    for (std::size_t i = 0; i < count; ++i) values_[i * lanes + lane] = static_cast<float>(volts_[i]);
  }
}

float AdvWaveFile::GetPeakVolts(const WaveUpdateMsg& frame) {
  TakeVolts(frame, 0, frame.sample_count());
  float peak = 0;
  for (const float value : values_) peak = std::max(peak, std::abs(value));
  return peak;
}

Status AdvWaveFile::WriteBody(const WaveUpdateMsg& frame, std::size_t first, std::size_t count) {
  if (appended() == 0) {
    if (Status written = WriteHeader(frame.channel_count, frame.sample_rate, 0); !written) return written;
  }
  if (const float peak = peak_volts_.value_or(0); peak > 0) {
    TakeVolts(frame, first, count);
    for (float& value : values_) value /= peak;
  } else {
    values_.resize(count * frame.channel_count);
    frame.GetNormalizedFloat(values_, first);
  }
  return WriteFloats(values_);
}

Status AdvRefFile::OpenRef(const std::filesystem::path& path, std::uint32_t sample_rate, std::uint32_t trigger_index,
                           WriteMode mode) {
  if (Status opened = OpenWrite(path, mode); !opened) return opened;
  return WriteHeader(1, sample_rate, trigger_index);
}

Status AdvRefFile::WriteValues(std::span<const double> volts) {
  std::vector<float> values(volts.size());
  std::ranges::transform(volts, values.begin(), [](double value) { return static_cast<float>(value); });
  return WriteFloats(values);
}

}  // namespace korvane
