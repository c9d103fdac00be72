#include "wavefile/blocks/block_file.h"

#include <algorithm>
#include <utility>

#include "wave/frame.h"

namespace korvane {

BlockFile::BlockFile(BlockFileInfo info)
    : info_(std::move(info)), store_(AbsPhysicsBlockFile::Create(info_)), summary_(AbsSummary::Create(info_)) {}

void BlockFile::Recycle(std::uint64_t first_sample) {
  info_.first_sample = first_sample;
  info_.written_end = 0;
}

bool BlockFile::Write(std::span<const std::byte> samples, std::uint64_t offset) {
  if (samples.size() < info_.sample_bytes()) return true;
  info_.written_end = offset + samples.size() / info_.sample_bytes();
  const bool stored = store_->Write(samples, offset);
  return summary_->Update(samples, offset) && stored;
}

bool BlockFile::WriteChannel(const WaveUpdateMsg& frame, int id, std::size_t first, std::size_t count,
                             std::uint64_t offset) {
  // Converted in runs that stay in the cache.
  constexpr std::size_t kRun = 65536;
  if (count == 0) return true;
  if (store_->KeepsSamples()) {
    std::vector<double> volts(std::min(count, kRun));
    bool written = true;
    for (std::size_t done = 0; done < count;) {
      const std::size_t converted =
          frame.GetChannelVolts(id, std::span(volts).first(std::min(kRun, count - done)), first + done);
      if (converted == 0) return false;
      written = Write(std::as_bytes(std::span(volts).first(converted)), offset + done) && written;
      done += converted;
    }
    return written;
  }

  // The first piece ends where the block's next fine group begins, the last where the run does.
  const std::size_t head = std::min<std::uint64_t>(count, kFineGroup - offset % kFineGroup);
  const std::size_t whole = (count - head) / kFineGroup;
  const std::size_t tail = count - head - whole * kFineGroup;
  std::vector<MinMax> pieces(1 + whole + (tail > 0));
  const auto extremes = [&](std::size_t group, std::size_t piece, std::size_t pieces_wanted, std::size_t start) {
    return pieces_wanted == 0 ||
           frame.GetChannelCodeExtremes(id, group, std::span(pieces).subspan(piece, pieces_wanted), start) ==
               pieces_wanted;
  };
  if (!extremes(head, 0, 1, first) || !extremes(kFineGroup, 1, whole, first + head) ||
      !extremes(tail, 1 + whole, tail > 0, first + head + whole * kFineGroup)) {
    return false;
  }
  return WriteExtremes(pieces, frame.CodeScaleOf(id), offset, count);
}

bool BlockFile::WriteExtremes(std::span<const MinMax> pieces, const CodeScale& scale, std::uint64_t offset,
                              std::uint64_t count) {
  if (store_->KeepsSamples()) return false;
  if (count == 0) return true;
  info_.written_end = offset + count;
  return summary_->UpdateExtremes(pieces, scale, offset, offset + count);
}

std::size_t BlockFile::ReadSamples(std::span<double> destination, std::uint64_t first) const {
  if (first >= info_.written_end) return 0;
  return store_->ReadDoubles(destination.first(std::min(destination.size(), info_.written_end - first)), first);
}

std::span<const double> BlockFile::ViewSamples(std::uint64_t first, std::size_t count) const {
  if (first >= info_.written_end) return {};
  return store_->ViewDoubles(first, std::min<std::uint64_t>(count, info_.written_end - first));
}

std::span<const MinMax> BlockFile::ReadSummary(std::uint64_t group, std::size_t first, std::size_t count,
                                               std::vector<MinMax>& buffer) const {
  const std::size_t written = GroupCount(info_.written_end, group);
  if (first >= written) return {};
  return summary_->Read(group, first, std::min(count, written - first), buffer);
}

}  // namespace korvane
