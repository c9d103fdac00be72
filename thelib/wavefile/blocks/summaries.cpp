#include "wavefile/blocks/summaries.h"

#include <array>
#include <string_view>

#include "platform/file.h"
#include "wave/frame.h"

namespace korvane {
namespace {

constexpr std::string_view kMagic = "QuoRvelianBlockFile";
static_assert(sizeof(MinMax) == 2 * sizeof(double), "entries go to the file as they lie in memory");

/// Entry e of `coarser` becomes the extremes of the e-th `ratio` entries of `finer`, for e from `first` on.
void Condense(std::span<const MinMax> finer, std::size_t ratio, std::span<MinMax> coarser, std::size_t first) {
  for (std::size_t entry = first; entry < coarser.size(); ++entry) {
    const auto rest = finer.subspan(entry * ratio);
    coarser[entry] = Extremes(rest.first(std::min(ratio, rest.size())));
  }
}

void RepeatLast(std::span<MinMax> level, std::size_t written) {
  std::ranges::fill(level.subspan(written), MinMax(level[written - 1]));
}

class MemSummary final : public AbsSummary {
 public:
  explicit MemSummary(const BlockFileInfo& block) : AbsSummary(block), table_(TableEntries()) {}

 private:
  bool Rebuild(std::uint64_t offset, std::uint64_t end, const FineEntries& fill) override {
    Build(table_, offset, end, fill);
    return true;
  }

  std::span<const MinMax> ReadTable(std::size_t first, std::size_t count, std::vector<MinMax>&) const override {
    return std::span(table_).subspan(first, count);
  }

  std::vector<MinMax> table_;
};

class FileSummary final : public AbsSummary {
 public:
  explicit FileSummary(const BlockFileInfo& block) : AbsSummary(block) {}
  ~FileSummary() override { static_cast<void>(DeleteFile(block_.summary_path)); }

 private:
  bool Rebuild(std::uint64_t offset, std::uint64_t end, const FineEntries& fill) override {
    // A block's first write makes its file, and a long recording has many.
    auto file = offset == 0 ? File::CreateNew(block_.summary_path) : File::OpenUpdate(block_.summary_path);
    if (!file) file = offset == 0 ? File::OpenUpdate(block_.summary_path) : File::CreateNew(block_.summary_path);
    // Should the earlier entries be lost, the block's extremes so far stand in for them.
    std::vector<MinMax> table(TableEntries(), overall());
    if (file && offset > 0) static_cast<void>(file->ReadAt(kMagic.size(), std::as_writable_bytes(std::span(table))));
    Build(table, offset, end, fill);
    return file && file->Write(kMagic) && file->Write(std::as_bytes(std::span(table)));
  }

  std::span<const MinMax> ReadTable(std::size_t first, std::size_t count, std::vector<MinMax>& buffer) const override {
    const auto file = File::OpenRead(block_.summary_path);
    if (!file) return {};
    buffer.resize(count);
    const auto read = file->ReadAt(kMagic.size() + first * sizeof(MinMax), std::as_writable_bytes(std::span(buffer)));
    return std::span(buffer).first(read ? *read / sizeof(MinMax) : 0);
  }
};

}  // namespace

std::unique_ptr<AbsSummary> AbsSummary::Create(const BlockFileInfo& block) {
  if (block.track->storage == TrackStorage::kMemory) return std::make_unique<MemSummary>(block);
  return std::make_unique<FileSummary>(block);
}

bool AbsSummary::Update(std::span<const std::byte> samples, std::uint64_t offset) {
  const std::uint64_t end = offset + samples.size() / block_.sample_bytes();
  return Rebuild(offset, end, [&](std::span<MinMax> fine) { BuildFine(fine, samples, offset); });
}

bool AbsSummary::UpdateExtremes(std::span<const MinMax> pieces, std::uint64_t offset, std::uint64_t end) {
  return Rebuild(offset, end, [&](std::span<MinMax> fine) { MergeFine(fine, pieces, offset, end); });
}

std::span<const MinMax> AbsSummary::Read(std::uint64_t group, std::size_t first, std::size_t count,
                                         std::vector<MinMax>& buffer) const {
  if (group == kMiddleGroup) return std::span(middle_).subspan(first, count);
  return ReadTable(group == kCoarseGroup ? first : CoarseEntries() + first, count, buffer);
}

void AbsSummary::BuildFine(std::span<MinMax> fine, std::span<const std::byte> samples, std::uint64_t offset) const {
  std::array<double, 8 * kFineGroup> buffer;
  const std::uint64_t end = offset + samples.size() / block_.sample_bytes();
  for (std::uint64_t at = offset; at < end;) {
    const auto room = std::span(buffer).first(buffer.size() - at % kFineGroup);
    std::span<const double> run = room.first(SamplesToDoubles(block_.track->sample_format, samples, at - offset, room));
    while (!run.empty()) {
      const std::size_t before = at % kFineGroup;
      const std::size_t count = std::min(run.size(), kFineGroup - before);
      const MinMax extremes = Extremes(run.first(count));
      MinMax& entry = fine[at / kFineGroup];
      entry = before == 0 ? extremes : Merged(entry, extremes);
      run = run.subspan(count);
      at += count;
    }
  }
}

void AbsSummary::MergeFine(std::span<MinMax> fine, std::span<const MinMax> pieces, std::uint64_t offset,
                           std::uint64_t end) {
  for (std::uint64_t at = offset; at < end && !pieces.empty(); at = (at / kFineGroup + 1) * kFineGroup) {
    MinMax& entry = fine[at / kFineGroup];
    entry = at % kFineGroup == 0 ? pieces.front() : Merged(entry, pieces.front());
    pieces = pieces.subspan(1);
  }
}

void AbsSummary::Build(std::span<MinMax> table, std::uint64_t offset, std::uint64_t end, const FineEntries& fill) {
  const auto coarse = table.first(CoarseEntries());
  const auto fine = table.subspan(CoarseEntries());
  const auto written_fine = fine.first(GroupCount(end, kFineGroup));
  const auto written_coarse = coarse.first(GroupCount(end, kCoarseGroup));

  fill(fine);
  const std::size_t first_middle = std::min(middle_.size(), offset / kMiddleGroup);
  middle_.resize(GroupCount(end, kMiddleGroup));
  Condense(written_fine, kMiddleGroup / kFineGroup, middle_, first_middle);
  Condense(middle_, kCoarseGroup / kMiddleGroup, written_coarse, 0);
  overall_ = Extremes(written_coarse);
  RepeatLast(fine, written_fine.size());
  RepeatLast(coarse, written_coarse.size());
}

}  // namespace korvane
