#include "wavefile/blocks/block_file.h"

#include <algorithm>
#include <utility>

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

std::size_t BlockFile::ReadSamples(std::span<double> destination, std::uint64_t first) const {
  if (first >= info_.written_end) return 0;
  return store_->ReadDoubles(destination.first(std::min(destination.size(), info_.written_end - first)), first);
}

std::span<const MinMax> BlockFile::ReadSummary(std::uint64_t group, std::size_t first, std::size_t count,
                                               std::vector<MinMax>& buffer) const {
  const std::size_t written = GroupCount(info_.written_end, group);
  if (first >= written) return {};
  return summary_->Read(group, first, std::min(count, written - first), buffer);
}

}  // namespace korvane
