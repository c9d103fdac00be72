#include "wavefile/formats/adv_basic_file.h"

#include <algorithm>
#include <cmath>

namespace korvane {
namespace {

bool IsChannelCount(unsigned count) { return count == 1 || count == 2; }

}  // namespace

File* AdvBasicFile::Output() {
  if (auto* file = std::get_if<AtomicFile>(&output_)) return file;
  return std::get_if<File>(&output_);
}

Status AdvBasicFile::CheckClosed(const std::filesystem::path& path) {
  return input_ || Output() ? FileFailure("open", path, "Another file is still open") : Status();
}

Status AdvBasicFile::CheckWritable() {
  return Output() ? write_status_ : FileFailure("write", path_, "The file is not open");
}

Status AdvBasicFile::OpenWrite(const std::filesystem::path& path, WriteMode mode) {
  if (Status closed = CheckClosed(path); !closed) return closed;
  path_ = path;
  appended_ = 0;
  write_status_ = {};
  const auto adopt = [this](auto file) {
    if (file) output_ = std::move(*file);
    return file.GetStatus();
  };
  return mode == WriteMode::kInPlace ? adopt(File::Create(path)) : adopt(AtomicFile::Create(path));
}

Status AdvBasicFile::WriteSamples(const WaveUpdateMsg& frame, std::size_t first, std::size_t count) {
  if (Status writable = CheckWritable(); !writable) return writable;
  const std::size_t available = frame.sample_count();
  if (!IsChannelCount(frame.channel_count) || BytesPerSample(frame.format) == 0 || frame.sample_rate == 0) {
    const bool is_notice = frame.samples.empty() && count == 0;
    return is_notice ? Status() : RefuseWrite("The frame has no valid sample format");
  }
  first = std::min(first, available);
  return WriteBody(frame, first, std::min(count, available - first));
}

Status AdvBasicFile::Append(std::span<const std::byte> bytes) {
  if (Status writable = CheckWritable(); !writable) return writable;
  write_status_ = Output()->Write(bytes);
  if (write_status_) {
    appended_ += bytes.size();
  } else {
    // What a full disk took of the bytes would lie beyond the count in the header: the file ends where it was whole.
    (void)Output()->Resize(appended_);
  }
  return write_status_;
}

Status AdvBasicFile::Overwrite(std::uint64_t offset, std::span<const std::byte> bytes) {
  if (!Output()) return CheckWritable();
  Status status = Output()->WriteAt(offset, bytes);
  if (write_status_) write_status_ = status;
  return status;
}

Status AdvBasicFile::RefuseWrite(std::string_view reason) {
  if (write_status_) write_status_ = FileFailure("write", path_, reason);
  return write_status_;
}

Status AdvBasicFile::CloseWrite() {
  if (!Output()) return {};
  const Status finished = FinishWrite();
  Status status = write_status_ ? finished : write_status_;
  if (status) {
    auto* replacement = std::get_if<AtomicFile>(&output_);
    status = replacement ? replacement->Commit() : Output()->Close();
  }
  output_ = std::monostate();
  return status;
}

Status AdvBasicFile::OpenRead(const std::filesystem::path& path) {
  if (Status closed = CheckClosed(path); !closed) return closed;
  path_ = path;
  header_ = {};
  auto file = File::OpenRead(path);
  if (!file) return file.GetStatus();
  const auto header = ReadHeader(*file);
  if (!header) return header.GetStatus();
  if (Status sound = CheckHeader(*header); !sound) return sound;
  header_ = *header;
  input_ = std::move(*file);
  return {};
}

Status AdvBasicFile::CheckHeader(const WaveFileHeader& header) const {
  if (!IsChannelCount(header.channel_count)) return RefuseRead("Only one or two channels are supported");
  if (header.frame_bytes() == 0 || BytesForBits(header.bits_per_sample) != BytesPerSample(header.format)) {
    return RefuseRead("The sample format is not valid");
  }
  if (header.sample_rate == 0) return RefuseRead("The sample rate is not valid");
  const auto& [one, two] = header.channels;
  const bool paired = std::min(one.id, two.id) == kChannel1 && std::max(one.id, two.id) == kChannel2;
  const bool finite = std::ranges::all_of(header.channels, [](const auto& channel) {
    return std::isfinite(channel.gain) && std::isfinite(channel.offset);
  });
  if (!finite || (header.channel_count == 2 && !paired)) return RefuseRead("The channel records are damaged");
  return {};
}

void AdvBasicFile::CountSamples(WaveFileHeader& header, std::uint64_t declared_bytes, std::uint64_t file_size) {
  if (header.frame_bytes() == 0) return;
  header.declared_count = declared_bytes / header.frame_bytes();
  const std::uint64_t present_bytes = file_size - std::min(file_size, header.data_offset);
  header.sample_count = std::min(declared_bytes, present_bytes) / header.frame_bytes();
}

void AdvBasicFile::HeaderToFrame(WaveUpdateMsg& frame) const {
  frame.name = path_.native();
  frame.binary_file = header_.binary;
  frame.source_kind = SourceKind::kReplay;
  frame.format = header_.format;
  frame.sample_rate = header_.sample_rate;
  frame.channel_count = header_.channel_count;
  frame.bits_per_sample = header_.bits_per_sample;
  if (header_.trigger_position) frame.trigger.position = *header_.trigger_position;
  frame.ClearChannels();
  for (const auto& channel : std::span(header_.channels).first(header_.channel_count)) {
    frame.AddScaledChannel(ChannelStatus::kFirstFrame, channel.id, channel.gain, channel.offset);
  }
}

Result<std::size_t> AdvBasicFile::ReadUnmeasured(WaveUpdateMsg& frame, std::uint64_t first, std::size_t count) {
  if (!input_) return RefuseRead("The file is not open");
  HeaderToFrame(frame);
  first = std::min(first, header_.sample_count);
  auto read = ReadBody(*input_, first, frame.SetSampleCount(std::min(count, header_.sample_count - first)));
  frame.SetSampleCount(read ? *read : 0);
  return read;
}

Result<std::size_t> AdvBasicFile::ReadSamples(WaveUpdateMsg& frame, std::uint64_t first, std::size_t count) {
  auto read = ReadUnmeasured(frame, first, count);
  if (read) Measure(frame);
  return read;
}

Result<std::size_t> AdvBasicFile::ReadBody(const File& file, std::uint64_t first, std::span<std::byte> samples) {
  auto bytes = file.ReadAt(header_.data_offset + first * GetFrameBytes(), samples);
  if (!bytes) return bytes;
  return *bytes / GetFrameBytes();
}

WaveChannelInfo AdvBasicFile::ChannelOfLane(const WaveUpdateMsg& frame, std::size_t lane) {
  if (frame.channel_count == 2) {
    const int id = lane == 0 ? kChannel1 : kChannel2;
    const WaveChannelInfo* channel = frame.FindChannel(id);
    return channel ? *channel : WaveChannelInfo{id};
  }
  // The stop notice of the other channel may travel with the samples.
  const auto* sampled = std::ranges::find_if(frame.channels, HasSamples, &WaveChannelInfo::status);
  if (sampled != frame.channels.end()) return *sampled;
  return frame.channels.empty() ? WaveChannelInfo{} : frame.channels.front();
}

}  // namespace korvane
