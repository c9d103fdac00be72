#include "wavefile/blocks/sample_stores.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/file.h"
#include "wave/frame.h"
#include "wavefile/formats/osc_file.h"

namespace korvane {
namespace {

/// In memory.
class EmsPhysicsBlockFile final : public AbsPhysicsBlockFile {
 public:
  explicit EmsPhysicsBlockFile(const BlockFileInfo& block)
      : AbsPhysicsBlockFile(block),
        words_((block.length * block.sample_bytes() + sizeof(double) - 1) / sizeof(double)) {}

  bool Write(std::span<const std::byte> samples, std::uint64_t offset) override {
    std::memcpy(bytes().data() + offset * block_.sample_bytes(), samples.data(), samples.size());
    return true;
  }

  std::size_t ReadDoubles(std::span<double> destination, std::uint64_t first) const override {
    return SamplesToDoubles(block_.track->sample_format, bytes(), first, destination);
  }

  // Doubles are what a conversion would give back unchanged.
  std::span<const double> ViewDoubles(std::uint64_t first, std::size_t count) const override {
    if (block_.track->sample_format != SampleFormat::kDouble) return {};
    return std::span(words_).subspan(first, count);
  }

 private:
  std::span<std::byte> bytes() {
    return std::as_writable_bytes(std::span(words_)).first(block_.length * block_.sample_bytes());
  }
  std::span<const std::byte> bytes() const {
    return std::as_bytes(std::span(words_)).first(block_.length * block_.sample_bytes());
  }

  // Whatever the format, so that doubles can be read where they lie.
  std::vector<double> words_;
};

/// In a temporary file of its own.
class HdPhysicsBlockNoSeekFile final : public AbsPhysicsBlockFile {
 public:
  explicit HdPhysicsBlockNoSeekFile(const BlockFileInfo& block) : AbsPhysicsBlockFile(block) {}
  ~HdPhysicsBlockNoSeekFile() override { static_cast<void>(DeleteFile(block_.raw_path)); }

  bool Write(std::span<const std::byte> samples, std::uint64_t offset) override {
    auto file = File::OpenUpdate(block_.raw_path);
    if (!file) file = File::CreateNew(block_.raw_path);
    return file && file->WriteAt(offset * block_.sample_bytes(), samples);
  }

  std::size_t ReadDoubles(std::span<double> destination, std::uint64_t first) const override {
    const auto file = File::OpenRead(block_.raw_path);
    if (!file) return 0;
    std::vector<std::byte> bytes(destination.size() * block_.sample_bytes());
    const auto read = file->ReadAt(first * block_.sample_bytes(), bytes);
    return read ? SamplesToDoubles(block_.track->sample_format, std::span(bytes).first(*read), 0, destination) : 0;
  }
};

/// In the recording that the track's label names, which someone else writes.
class HdPhysicsBlockFile final : public AbsPhysicsBlockFile {
 public:
  explicit HdPhysicsBlockFile(const BlockFileInfo& block) : AbsPhysicsBlockFile(block) {}

  bool Write(std::span<const std::byte>, std::uint64_t) override { return true; }
  bool KeepsSamples() const override { return false; }

  std::size_t ReadDoubles(std::span<double> destination, std::uint64_t first) const override {
    AdvOscFile recording;
    WaveUpdateMsg frame;
    if (!recording.OpenRead(block_.track->label)) return 0;
    if (!recording.ReadSamples(frame, block_.first_sample + first, destination.size())) return 0;
    return frame.GetChannelVolts(block_.track->channel, destination);
  }
};

}  // namespace

std::unique_ptr<AbsPhysicsBlockFile> AbsPhysicsBlockFile::Create(const BlockFileInfo& block) {
  if (block.track->storage == TrackStorage::kMemory) return std::make_unique<EmsPhysicsBlockFile>(block);
  if (block.track->file_backed) return std::make_unique<HdPhysicsBlockFile>(block);
  return std::make_unique<HdPhysicsBlockNoSeekFile>(block);
}

}  // namespace korvane
