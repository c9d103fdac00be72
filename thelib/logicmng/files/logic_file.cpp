#include "logicmng/files/logic_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace korvane {
namespace {

static_assert(std::endian::native == std::endian::little, "records go to the file as they lie in memory");

constexpr std::array<char, 5> kMagic{'L', 'O', 'G', 'I', 'C'};
constexpr std::uint16_t kMostChannels = 32;
constexpr std::uint64_t kMostRunBytes = std::numeric_limits<std::uint32_t>::max();

#pragma pack(push, 1)
struct Header {
  std::array<char, 5> magic = kMagic;
  std::array<char, 3> reserved{};
  std::uint32_t one = 1;
  std::uint32_t sample_rate = 0;
  std::uint16_t channel_count = 0;
  std::uint16_t bytes_per_sample = 0;  ///< (channels + 7) / 8; the reader goes by the channel count.
  std::uint32_t channel_records = 0;
  std::uint32_t run_bytes = 0;
};
#pragma pack(pop)
static_assert(sizeof(Header) == AdvLogicFile::kHeaderBytes);

template <class Record>
std::span<const std::byte> BytesOf(const Record& record) {
  return std::as_bytes(std::span(&record, 1));
}

/// The value's low bytes, then the index.
void PutRecord(std::byte* at, const TransitionRecord& record, std::size_t value_bytes) {
  std::memcpy(at, &record.value, value_bytes);
  std::memcpy(at + value_bytes, &record.index, sizeof(record.index));
}

TransitionRecord GetRecord(const std::byte* at, std::size_t value_bytes) {
  TransitionRecord record;
  std::memcpy(&record.value, at, value_bytes);
  std::memcpy(&record.index, at + value_bytes, sizeof(record.index));
  return record;
}

Header MakeHeader(std::uint16_t channels, std::uint32_t rate, std::size_t channel_records, std::uint64_t run_bytes) {
  return {.sample_rate = rate,
          .channel_count = channels,
          .bytes_per_sample = static_cast<std::uint16_t>((channels + 7) / 8),
          .channel_records = static_cast<std::uint32_t>(channel_records),
          .run_bytes = static_cast<std::uint32_t>(run_bytes)};
}

}  // namespace

std::size_t AdvLogicFile::RecordBytes(std::uint16_t channels) {
  switch (channels) {
    case 8: return 5;
    case 16: return 6;
    default: return 8;
  }
}

Status AdvLogicFile::CanHold(const LogicMemFileInfo& info, std::uint64_t records) const {
  const std::uint64_t most = kMostRunBytes / RecordBytes(info.channel_count);
  if (records <= most) return {};
  return Status::Failure(fmt::format("A .logic file holds at most {} transitions of {} channels, and this has {}", most,
                                     info.channel_count, records));
}

Status AdvLogicFile::OpenWrite(const std::filesystem::path& path, const LogicMemFileInfo& info,
                               const LogicExportOptions& /*options*/) {
  if (input_) return FileFailure("write", path, fmt::format("\"{}\" is being read", this->path().string()));
  if (info.channels.size() > (kMostRunBytes - kHeaderBytes) / sizeof(LogicChannelRecord)) {
    return FileFailure("write", path, "The capture has too many channel records");
  }
  if (Status started = StartWrite(path, info); !started) return started;
  record_bytes_ = RecordBytes(info.channel_count);
  records_offset_ = kHeaderBytes + info.channels.size() * sizeof(LogicChannelRecord);
  run_bytes_ = 0;
  channel_records_ = info.channels.size();
  if (Status written = Write(BytesOf(MakeHeader(info.channel_count, info.sample_rate, info.channels.size(), 0)));
      !written) {
    return written;
  }
  return Write(std::as_bytes(std::span(info.channels)));
}

Status AdvLogicFile::Append(std::span<const TransitionRecord> records) {
  if (!writing()) return FileFailure("write", path(), "The file is not open");
  if (records.size() > (kMostRunBytes - run_bytes_) / record_bytes_) {
    return RefuseWrite("A .logic file holds at most 4 GiB of transitions");
  }
  const std::size_t value_bytes = record_bytes_ - sizeof(std::uint32_t);
  buffer_.resize(records.size() * record_bytes_);
  for (std::size_t i = 0; i < records.size(); ++i) PutRecord(&buffer_[i * record_bytes_], records[i], value_bytes);
  if (Status written = Write(buffer_); !written) return written;
  run_bytes_ += buffer_.size();
  return WriteAt(0, BytesOf(MakeHeader(GetChannels(), GetRate(), channel_records_, run_bytes_)));
}

Result<std::unique_ptr<LogicMemFileCp>> AdvLogicFile::OpenRead(const std::filesystem::path& path) {
  if (writing() || input_) return RefuseRead(path, fmt::format("\"{}\" is open", this->path().string()));
  if (path.empty()) return RefuseRead(path, "No file is named");
  Result<File> file = File::OpenRead(path);
  if (!file) return file.GetStatus();
  const std::uint64_t size = file->Size();

  Header header;
  const auto read = file->ReadAt(0, std::as_writable_bytes(std::span(&header, 1)));
  if (!read) return read.GetStatus();
  if (*read < sizeof(header) || header.magic != kMagic) return RefuseRead(path, "It is not a .logic file");
  if (header.sample_rate == 0) return RefuseRead(path, "Its sample rate is 0");
  if (header.channel_count == 0 || header.channel_count % 8 != 0 || header.channel_count > kMostChannels) {
    return RefuseRead(path,
                      fmt::format("It declares {} channels, but a capture has 8, 16, 24 or 32", header.channel_count));
  }
  // Bounded by the size before anything is allocated.
  const std::uint64_t channel_bytes = std::uint64_t{header.channel_records} * sizeof(LogicChannelRecord);
  if (channel_bytes > size - kHeaderBytes) {
    return RefuseRead(path, fmt::format("Its header declares {} channel records, which the file does not hold",
                                        header.channel_records));
  }
  LogicMemFileInfo info{.channel_count = header.channel_count, .sample_rate = header.sample_rate};
  info.channels.resize(header.channel_records);
  const auto channels = file->ReadAt(kHeaderBytes, std::as_writable_bytes(std::span(info.channels)));
  if (!channels) return channels.GetStatus();
  if (*channels < channel_bytes) return RefuseRead(path, "The channel records end early");
  for (LogicChannelRecord& channel : info.channels) {
    if (!channel.HasTag()) return RefuseRead(path, "A channel record is damaged");
    channel.Mend();
  }
  info.FillMissingChannels();

  record_bytes_ = RecordBytes(header.channel_count);
  records_offset_ = kHeaderBytes + channel_bytes;
  const std::uint64_t held = std::min<std::uint64_t>(header.run_bytes, size - records_offset_);
  record_count_ = held / record_bytes_;
  truncated_ = record_count_ * record_bytes_ != header.run_bytes;
  SetDescription(header.channel_count, header.sample_rate);
  input_.emplace(std::move(*file));
  return std::make_unique<LogicMemFileCp>(path.string(), std::move(info));
}

Result<std::size_t> AdvLogicFile::ReadRecords(LogicMemFileBlock& block, std::uint64_t first, std::size_t count) {
  if (!input_) return RefuseRead(path(), "The file is not open");
  if (first >= record_count_) {
    block.Assign({});
    return std::size_t{0};
  }
  count = static_cast<std::size_t>(std::min<std::uint64_t>({count, block.capacity(), record_count_ - first}));
  buffer_.resize(count * record_bytes_);
  const auto read = input_->ReadAt(records_offset_ + first * record_bytes_, buffer_);
  if (!read) return read.GetStatus();
  const std::size_t whole = *read / record_bytes_;
  records_.resize(whole);
  for (std::size_t i = 0; i < whole; ++i) {
    records_[i] = GetRecord(&buffer_[i * record_bytes_], record_bytes_ - sizeof(std::uint32_t));
  }
  block.Assign(records_);
  return whole;
}

}  // namespace korvane
