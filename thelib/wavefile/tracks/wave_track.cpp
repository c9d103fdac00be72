#include "wavefile/tracks/wave_track.h"

#include <algorithm>

#include "platform/temp_file_mng.h"
#include "wave/frame.h"
#include "wavefile/tracks/column_map.h"

namespace korvane {
namespace {

/// Samples are converted for drawing in runs of this many.
constexpr std::size_t kReadRun = 32768;
/// The middle summary level is taken only where its groups are a small part of a column.
constexpr double kMiddleGroupsPerColumn = 4;

/// How many samples each value stands for that an envelope of this density is built from.
std::uint64_t ChooseStep(double samples_per_column, std::uint64_t block_length) {
  if (samples_per_column >= static_cast<double>(block_length)) return block_length;
  if (samples_per_column >= kCoarseGroup) return kCoarseGroup;
  if (samples_per_column >= kMiddleGroup * kMiddleGroupsPerColumn) return kMiddleGroup;
  if (samples_per_column >= kFineGroup) return kFineGroup;
  return 1;
}

}  // namespace

WaveTrack::WaveTrack(std::string name, WaveTrackInfo info, const BlockLayout& layout, TempFileMng* temp_files)
    : EnvelopeTrack(std::move(name), std::move(info)),
      layout_(layout),
      temp_files_(temp_files),
      x_start_(layout.x_start) {}

double WaveTrack::XSpanOf(double samples) const {
  if (layout_.block_length == 0) return 0;
  return samples / static_cast<double>(layout_.block_length) * layout_.time_per_block;
}

std::uint64_t WaveTrack::GetLength() const {
  return blocks_.empty() ? 0 : (blocks_.size() - 1) * layout_.block_length + blocks_.back()->written_end();
}

std::optional<TrackRange> WaveTrack::GetXRange() const {
  return TrackRange{x_start_, x_start_ + XSpanOf(static_cast<double>(GetLength()))};
}

double WaveTrack::GetSampleInterval(double fallback) const {
  return blocks_.empty() ? fallback : layout_.time_per_block / static_cast<double>(layout_.block_length);
}

void WaveTrack::Clear() {
  blocks_.clear();
  summary_file_.reset();
  running_end_ = 0;
}

void WaveTrack::AddXOffset(double dx) {
  x_offset_ += dx;
  x_start_ = layout_.x_start + x_offset_;
  MarkStale();
}

void WaveTrack::MoveStart(double dx) {
  x_start_ += dx;
  MarkStale();
}

BlockFile& WaveTrack::NextBlock(std::uint64_t first_sample) {
  if (layout_.max_blocks && !blocks_.empty() && blocks_.size() >= *layout_.max_blocks) {
    std::rotate(blocks_.begin(), blocks_.begin() + 1, blocks_.end());
    blocks_.back()->Recycle(first_sample);
  } else {
    BlockFileInfo block{.track = &info(), .first_sample = first_sample, .length = layout_.block_length};
    if (info().storage == TrackStorage::kDisk && temp_files_) {
      if (!summary_file_) summary_file_ = std::make_unique<SummaryFile>(temp_files_->GetFileName(info().label));
      block.summary_file = summary_file_.get();
      const std::filesystem::path name = info().file_backed ? "" : temp_files_->GetFileName(info().label);
      if (!name.empty()) block.raw_path = name.string() + "raw";
    }
    blocks_.push_back(std::make_unique<BlockFile>(std::move(block)));
  }
  return *blocks_.back();
}

bool WaveTrack::WriteSamples(TrackSamples samples, std::uint64_t position) {
  const std::size_t width = BytesPerSample(info().sample_format);
  if (samples.bytes.empty()) return true;
  if (width == 0 || layout_.block_length == 0) return false;
  if (position % layout_.block_length != 0 && blocks_.empty()) return false;

  for (auto rest = samples.bytes; rest.size() >= width;) {
    const std::uint64_t offset = position % layout_.block_length;
    const std::size_t count = std::min(rest.size() / width, layout_.block_length - offset);
    BlockFile& block = offset == 0 ? NextBlock(position) : *blocks_.back();
    block.Write(rest.first(count * width), offset);
    rest = rest.subspan(count * width);
    position += count;
  }
  MarkStale();
  return true;
}

bool WaveTrack::WriteSamplesTriggered(TrackSamples samples, std::uint64_t position, std::int64_t trigger_index) {
  x_start_ = XSpanOf(-static_cast<double>(trigger_index));
  MarkStale();
  return WriteSamples(samples, position);
}

bool WaveTrack::AppendSamples(TrackSamples samples) {
  if (samples.bytes.empty()) return true;
  if (!WriteSamples(samples, running_end_)) return false;
  running_end_ += samples.bytes.size() / BytesPerSample(info().sample_format);
  return true;
}

bool WaveTrack::AppendChannel(const WaveUpdateMsg& frame, int id) {
  const std::size_t count = frame.sample_count();
  if (info().sample_format != SampleFormat::kDouble || layout_.block_length == 0 || !frame.FindChannel(id)) {
    return false;
  }
  for (std::size_t done = 0; done < count;) {
    const std::uint64_t offset = running_end_ % layout_.block_length;
    const std::size_t piece = std::min(count - done, layout_.block_length - offset);
    BlockFile& block = offset == 0 ? NextBlock(running_end_) : *blocks_.back();
    block.WriteChannel(frame, id, done, piece, offset);
    done += piece;
    running_end_ += piece;
  }
  MarkStale();
  return true;
}

bool WaveTrack::AppendExtremes(std::uint64_t count, std::span<const MinMax> fine, const CodeScale& scale) {
  const bool aligned = layout_.block_length % kFineGroup == 0 && running_end_ % kFineGroup == 0;
  if (!aligned || !info().file_backed || info().storage != TrackStorage::kDisk ||
      fine.size() < GroupCount(count, kFineGroup)) {
    return false;
  }
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t offset = running_end_ % layout_.block_length;
    const std::uint64_t piece = std::min(count - done, layout_.block_length - offset);
    BlockFile& block = offset == 0 ? NextBlock(running_end_) : *blocks_.back();
    block.WriteExtremes(fine.subspan(done / kFineGroup, GroupCount(piece, kFineGroup)), scale, offset, piece);
    done += piece;
    running_end_ += piece;
  }
  MarkStale();
  return true;
}

std::size_t WaveTrack::ReadBlock(std::span<double> destination, std::uint64_t first) {
  const std::uint64_t length = GetLength();
  std::size_t done = 0;
  while (done < destination.size() && first < length) {
    const std::size_t read =
        blocks_[first / layout_.block_length]->ReadSamples(destination.subspan(done), first % layout_.block_length);
    if (read == 0) break;
    done += read;
    first += read;
  }
  return done;
}

void WaveTrack::Fill(plotpoints& request) {
  const std::uint64_t block_length = layout_.block_length;
  ColumnMap map(request, x_start_, static_cast<double>(block_length) / layout_.time_per_block, GetLength());
  if (map.first() == map.end()) return;
  const std::uint64_t step = ChooseStep(request.samples_per_column, block_length);
  for (std::size_t index = map.first() / block_length; index * block_length < map.end(); ++index) {
    FillFromBlock(map, index, step);
  }
}

void WaveTrack::FillFromBlock(ColumnMap& map, std::size_t index, std::uint64_t step) {
  const BlockFile& block = *blocks_[index];
  const std::uint64_t base = index * layout_.block_length;
  const std::uint64_t first = std::max(map.first(), base) - base;
  const std::uint64_t end = std::min(map.end() - base, layout_.block_length);

  if (step == layout_.block_length) {
    map.Add(std::span(&block.overall(), 1), base, step);
  } else if (step > 1) {
    const std::uint64_t first_group = first / step;
    map.Add(block.ReadSummary(step, first_group, GroupCount(end, step) - first_group, summary_buffer_),
            base + first_group * step, step);
  } else {
    // A block in memory is read where it lies, in the same runs as a copy.
    for (std::uint64_t at = first; at < end; at += kReadRun) {
      const std::size_t run = std::min<std::uint64_t>(kReadRun, end - at);
      std::span<const double> samples = block.ViewSamples(at, run);
      if (samples.empty()) {
        sample_buffer_.resize(run);
        samples = std::span<const double>(sample_buffer_).first(block.ReadSamples(sample_buffer_, at));
      }
      map.Add(samples, base + at, 1);
    }
  }
}

}  // namespace korvane
