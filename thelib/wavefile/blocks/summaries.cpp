#include "wavefile/blocks/summaries.h"

#include <array>
#include <optional>

#include "wavefile/blocks/summary_file.h"

namespace korvane {
namespace {

constexpr std::size_t kFinePerMiddle = kMiddleGroup / kFineGroup;

/// Entry e of `coarser` becomes the extremes of the e-th `ratio` entries of `finer`, for e from `first` on.
void Condense(std::span<const MinMax> finer, std::size_t ratio, std::span<MinMax> coarser, std::size_t first) {
  for (std::size_t entry = first; entry < coarser.size(); ++entry) {
    const auto rest = finer.subspan(entry * ratio);
    coarser[entry] = Extremes(rest.first(std::min(ratio, rest.size())));
  }
}

std::span<const MinMax> Within(std::span<const MinMax> level, std::size_t first, std::size_t count) {
  return first < level.size() ? level.subspan(first, std::min(count, level.size() - first)) : std::span<MinMax>();
}

/// Calls `action` with a value of the type in which a summary file keeps entries of that format: codes and values
/// of integers and floats are exact in the type of their samples.
template <typename Action>
auto WithEntryType(SampleFormat format, Action action) {
  switch (format) {
    case SampleFormat::kInt8: return action(std::int8_t{});
    case SampleFormat::kUint8: return action(std::uint8_t{});
    case SampleFormat::kInt16: return action(std::int16_t{});
    case SampleFormat::kUint16: return action(std::uint16_t{});
    case SampleFormat::kInt24:
    case SampleFormat::kInt32: return action(std::int32_t{});
    case SampleFormat::kFloat: return action(float{});
    default: return action(double{});
  }
}

std::size_t EntryBytes(SampleFormat format) {
  return WithEntryType(format, []<typename Value>(Value) { return 2 * sizeof(Value); });
}

class MemSummary final : public AbsSummary {
 public:
  explicit MemSummary(const BlockFileInfo& block) : AbsSummary(block), fine_(FineEntries()) {}

 private:
  std::span<const MinMax> ReadFine(std::size_t first, std::size_t count, std::vector<MinMax>&) const override {
    return Within(fine_, first, count);
  }

  bool WriteFine(std::size_t first, std::span<const MinMax> entries) override {
    if (first < fine_.size()) {
      std::ranges::copy(entries.first(std::min(entries.size(), fine_.size() - first)),
                        fine_.begin() + static_cast<std::ptrdiff_t>(first));
    }
    return true;
  }

  std::vector<MinMax> fine_;
};

/// Its entries lie in a room of the track's summary file, in the type of the samples that they were found in.
class FileSummary final : public AbsSummary {
 public:
  explicit FileSummary(const BlockFileInfo& block) : AbsSummary(block) {}

 private:
  /// Codes are kept as the codes' type, values as the track's.
  SampleFormat EntryFormat() const {
    return scale().format != SampleFormat::kNone ? scale().format : block_.track->sample_format;
  }

  std::span<const MinMax> ReadFine(std::size_t first, std::size_t count, std::vector<MinMax>& buffer) const override {
    if (!room_ || block_.summary_file == nullptr) return {};
    return WithEntryType(kept_as_, [&]<typename Value>(Value) {
      std::vector<Value> values(2 * count);
      const std::size_t read = block_.summary_file->ReadAt(room_->offset + first * sizeof(Value) * 2,
                                                           std::as_writable_bytes(std::span(values))) /
                               (2 * sizeof(Value));
      buffer.resize(read);
      for (std::size_t entry = 0; entry < read; ++entry) {
        buffer[entry] = {static_cast<double>(values[2 * entry]), static_cast<double>(values[2 * entry + 1])};
      }
      return std::span<const MinMax>(buffer);
    });
  }

  bool WriteFine(std::size_t first, std::span<const MinMax> entries) override {
    if (block_.summary_file == nullptr) return false;
    const SampleFormat format = EntryFormat();
    // A recycled block, or one whose entries became volts, keeps its room when they still fit.
    if (!room_ || format != kept_as_) {
      const std::uint64_t bytes = FineEntries() * EntryBytes(format);
      if (!room_ || room_->bytes < bytes) room_ = Room{block_.summary_file->Reserve(bytes), bytes};
      kept_as_ = format;
    }
    return WithEntryType(format, [&]<typename Value>(Value) {
      std::vector<Value> values(2 * entries.size());
      for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        values[2 * entry] = static_cast<Value>(entries[entry].minimum);
        values[2 * entry + 1] = static_cast<Value>(entries[entry].maximum);
      }
      return block_.summary_file->WriteAt(room_->offset + first * sizeof(Value) * 2, std::as_bytes(std::span(values)));
    });
  }

  struct Room {
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
  };
  std::optional<Room> room_;
  SampleFormat kept_as_ = SampleFormat::kNone;
};

}  // namespace

std::unique_ptr<AbsSummary> AbsSummary::Create(const BlockFileInfo& block) {
  if (block.track->storage == TrackStorage::kMemory) return std::make_unique<MemSummary>(block);
  return std::make_unique<FileSummary>(block);
}

bool AbsSummary::Update(std::span<const std::byte> samples, std::uint64_t offset) {
  const std::uint64_t end = offset + samples.size() / block_.sample_bytes();
  const bool kept = offset == 0 || KeepValues(offset);
  const auto fill = [&](std::span<MinMax> fine, std::size_t first_entry) {
    std::array<double, 8 * kFineGroup> buffer;
    for (std::uint64_t at = offset; at < end;) {
      const auto room = std::span(buffer).first(buffer.size() - at % kFineGroup);
      std::span<const double> run =
          room.first(SamplesToDoubles(block_.track->sample_format, samples, at - offset, room));
      while (!run.empty()) {
        const std::size_t before = at % kFineGroup;
        const std::size_t count = std::min(run.size(), kFineGroup - before);
        const MinMax extremes = Extremes(run.first(count));
        MinMax& entry = fine[at / kFineGroup - first_entry];
        entry = before == 0 ? extremes : Merged(entry, extremes);
        run = run.subspan(count);
        at += count;
      }
    }
  };
  return Rebuild(offset, end, {}, fill) && kept;
}

bool AbsSummary::UpdateExtremes(std::span<const MinMax> pieces, const CodeScale& scale, std::uint64_t offset,
                                std::uint64_t end) {
  const auto merge = [&](std::span<const MinMax> found) {
    return [found, offset, end](std::span<MinMax> fine, std::size_t first_entry) mutable {
      const std::size_t whole = std::min(found.size(), GroupCount(end - offset, kFineGroup));
      if (offset % kFineGroup == 0) {
        std::ranges::copy(found.first(whole),
                          fine.begin() + static_cast<std::ptrdiff_t>(offset / kFineGroup - first_entry));
        return;
      }
      for (std::uint64_t at = offset; at < end && !found.empty(); at = (at / kFineGroup + 1) * kFineGroup) {
        MinMax& entry = fine[at / kFineGroup - first_entry];
        entry = at % kFineGroup == 0 ? found.front() : Merged(entry, found.front());
        found = found.subspan(1);
      }
    };
  };
  if (offset == 0 || scale == scale_) return Rebuild(offset, end, scale, merge(pieces));

  const bool kept = KeepValues(offset);
  std::vector<MinMax> volts(pieces.size());
  std::ranges::transform(pieces, volts.begin(), [&scale](MinMax piece) { return scale.ToVolts(piece); });
  return Rebuild(offset, end, {}, merge(volts)) && kept;
}

std::span<const MinMax> AbsSummary::Read(std::uint64_t group, std::size_t first, std::size_t count,
                                         std::vector<MinMax>& buffer) const {
  if (group == kCoarseGroup) return Within(coarse_, first, count);
  if (group == kMiddleGroup) return Within(middle_, first, count);
  if (group != kFineGroup) return {};
  const std::span<const MinMax> kept = ReadFine(first, count, buffer);
  if (scale_.format == SampleFormat::kNone) return kept;
  if (kept.data() == buffer.data()) {
    buffer.resize(kept.size());
  } else {
    buffer.assign(kept.begin(), kept.end());
  }
  for (MinMax& entry : buffer) entry = scale_.ToVolts(entry);
  return buffer;
}

bool AbsSummary::KeepValues(std::uint64_t offset) {
  if (scale_.format == SampleFormat::kNone) return true;
  std::vector<MinMax> buffer;
  const std::span<const MinMax> kept = ReadFine(0, GroupCount(offset, kFineGroup), buffer);
  std::vector<MinMax> values(GroupCount(offset, kFineGroup), kNoExtremes);
  std::ranges::transform(kept, values.begin(), [this](MinMax entry) { return scale_.ToVolts(entry); });
  scale_ = {};
  return WriteFine(0, values);
}

bool AbsSummary::Rebuild(std::uint64_t offset, std::uint64_t end, const CodeScale& scale, const FillFine& fill) {
  scale_ = scale;
  // From the first fine entry of the middle group that the write begins in, which is taken in again whole.
  const std::size_t head = offset / kMiddleGroup * kFinePerMiddle;
  const std::size_t first_written = offset / kFineGroup;
  std::vector<MinMax> fine(GroupCount(end, kFineGroup) - head, kNoExtremes);
  if (const std::size_t before = GroupCount(offset, kFineGroup) - head; before > 0) {
    std::vector<MinMax> buffer;
    std::ranges::copy(ReadFine(head, before, buffer), fine.begin());
  }
  fill(fine, head);
  const bool stored = WriteFine(first_written, std::span(fine).subspan(first_written - head));

  middle_.resize(GroupCount(end, kMiddleGroup));
  for (std::size_t entry = offset / kMiddleGroup; entry < middle_.size(); ++entry) {
    const auto rest = std::span(fine).subspan(entry * kFinePerMiddle - head);
    middle_[entry] = scale_.ToVolts(Extremes(rest.first(std::min(kFinePerMiddle, rest.size()))));
  }
  coarse_.resize(GroupCount(end, kCoarseGroup));
  Condense(middle_, kCoarseGroup / kMiddleGroup, coarse_, offset / kCoarseGroup);
  overall_ = Extremes(coarse_);
  return stored;
}

}  // namespace korvane
