#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "platform/file.h"
#include "wave/frame.h"

namespace korvane {

static_assert(std::endian::native == std::endian::little, "headers and samples go to the files as they lie in memory");

enum class WriteMode {
  /// Empties the target at once. A binary file is valid after every write, so it can be read while it grows.
  kInPlace,
  /// The target is touched only by a CloseWrite that follows nothing but successful writes.
  kReplaceOnClose,
};

/// What the header of a wave file says, once it has been checked.
struct WaveFileHeader {
  struct Channel {
    int id = kChannel1;
    double gain = 1;
    double offset = 0;
  };

  SampleFormat format = SampleFormat::kNone;
  std::uint16_t channel_count = 0;
  std::uint16_t bits_per_sample = 0;
  std::uint32_t sample_rate = 0;
  std::array<Channel, 2> channels{Channel{kChannel1}, Channel{kChannel2}};
  std::optional<std::uint64_t> trigger_position;  ///< May lie outside the file: never index with it.
  bool binary = true;
  std::uint64_t data_offset = 0;
  std::uint64_t declared_count = 0;  ///< Samples per channel that the header promises.
  std::uint64_t sample_count = 0;    ///< Those of them that the file holds.

  std::size_t frame_bytes() const { return channel_count * BytesPerSample(format); }
};

/// Base of all wave file readers and writers. Counts and positions are per channel.
///
/// An object is closed, open for writing or open for reading, serves one file after another, and is used by one thread
/// at a time. It shows no messages: every failure carries one, with the path and the reason.
class AdvBasicFile {
 public:
  AdvBasicFile(const AdvBasicFile&) = delete;
  AdvBasicFile& operator=(const AdvBasicFile&) = delete;
  virtual ~AdvBasicFile() = default;

  Status OpenWrite(const std::filesystem::path& path, WriteMode mode = WriteMode::kInPlace);
  /// Appends a run of the frame. The first frame written decides the header. Once a write has failed, all later ones
  /// and CloseWrite fail alike, so that a file never has a hidden gap.
  Status WriteSamples(const WaveUpdateMsg& frame, std::size_t first, std::size_t count);
  Status WriteFrame(const WaveUpdateMsg& frame) { return WriteSamples(frame, 0, frame.sample_count()); }
  Status CloseWrite();

  Status OpenRead(const std::filesystem::path& path);
  /// Makes `frame` hold up to `count` samples from `first` on, with the file's description, and returns how many.
  /// A replay source also measures them.
  Result<std::size_t> ReadSamples(WaveUpdateMsg& frame, std::uint64_t first, std::size_t count);
  Result<std::size_t> ReadUnmeasured(WaveUpdateMsg& frame, std::uint64_t first, std::size_t count);
  /// What a replay source does to a frame after reading it; nothing for a plain reader.
  virtual void Measure(WaveUpdateMsg& /*frame*/) {}
  void CloseRead() { input_.reset(); }

  // Of the file opened for reading last.
  std::size_t GetFrameBytes() const { return header_.frame_bytes(); }
  /// Never more than the file holds.
  std::uint64_t GetSampleCount() const { return header_.sample_count; }
  std::uint32_t GetSampleRate() const { return header_.sample_rate; }
  const WaveFileHeader& header() const { return header_; }

  const std::filesystem::path& path() const { return path_; }

 protected:
  AdvBasicFile() = default;

  /// Parses the header; the base checks what all formats have in common.
  virtual Result<WaveFileHeader> ReadHeader(const File& file) = 0;
  /// Fills `samples` from sample `first` on and returns the samples per channel read. By default they lie in the file
  /// as they do in a frame.
  virtual Result<std::size_t> ReadBody(const File& file, std::uint64_t first, std::span<std::byte> samples);
  /// The run lies within the frame, and the frame is a sound one.
  virtual Status WriteBody(const WaveUpdateMsg& frame, std::size_t first, std::size_t count) = 0;
  /// The last writes before the file is closed.
  virtual Status FinishWrite() { return {}; }

  Status Append(std::span<const std::byte> bytes);
  Status Overwrite(std::uint64_t offset, std::span<const std::byte> bytes);
  /// Bytes appended since opening, the header included.
  std::uint64_t appended() const { return appended_; }
  /// Fails this write and all later ones.
  Status RefuseWrite(std::string_view reason);
  Status RefuseRead(std::string_view reason) const { return FileFailure("read", path_, reason); }

  /// Reads a packed record and moves `offset` past it.
  template <class Record>
  static bool ReadRecord(const File& file, std::uint64_t& offset, Record& record) {
    const auto read = file.ReadAt(offset, std::as_writable_bytes(std::span(&record, 1)));
    offset += sizeof(Record);
    return read && *read == sizeof(Record);
  }
  template <class Record>
  static std::span<const std::byte> BytesOf(const Record& record) {
    return std::as_bytes(std::span(&record, 1));
  }
  /// Sets both counts of a binary file from the byte count that its header declares.
  static void CountSamples(WaveFileHeader& header, std::uint64_t declared_bytes, std::uint64_t file_size);
  /// The record of the samples at position `lane` of the interleaving; an uncalibrated one when the frame has none.
  static WaveChannelInfo ChannelOfLane(const WaveUpdateMsg& frame, std::size_t lane);

 private:
  File* Output();
  Status CheckClosed(const std::filesystem::path& path);
  Status CheckWritable();
  Status CheckHeader(const WaveFileHeader& header) const;
  void HeaderToFrame(WaveUpdateMsg& frame) const;

  std::filesystem::path path_;
  std::variant<std::monostate, File, AtomicFile> output_;
  std::uint64_t appended_ = 0;
  Status write_status_;
  std::optional<File> input_;
  WaveFileHeader header_;
};

}  // namespace korvane
