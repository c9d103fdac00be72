#include "wavefile/blocks/summary_file.h"

#include <cstddef>
#include <string_view>

namespace korvane {
namespace {

constexpr std::string_view kMagic = "QuoRvelianBlockFile";
constexpr std::size_t kGatheredBytes = std::size_t{256} * 1024;

}  // namespace

SummaryFile::~SummaryFile() {
  if (!file_) return;
  file_.reset();
  static_cast<void>(DeleteFile(path_));
}

std::uint64_t SummaryFile::Reserve(std::uint64_t bytes) {
  if (end_ == 0) end_ = kMagic.size();
  const std::uint64_t start = end_;
  end_ += bytes;
  return start;
}

bool SummaryFile::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) {
  bool flushed = true;
  if (!gathered_.empty() && offset != gathered_at_ + gathered_.size()) flushed = Flush();
  if (gathered_.empty()) gathered_at_ = offset;
  gathered_.insert(gathered_.end(), bytes.begin(), bytes.end());
  if (gathered_.size() >= kGatheredBytes) flushed = Flush() && flushed;
  return flushed;
}

std::size_t SummaryFile::ReadAt(std::uint64_t offset, std::span<std::byte> buffer) {
  if (!Flush()) return 0;
  const auto read = file_->ReadAt(offset, buffer);
  return read ? *read : 0;
}

bool SummaryFile::Flush() {
  if (!file_ && !path_.empty()) {
    auto created = File::Create(path_);
    if (created && created->Write(kMagic)) file_.emplace(std::move(*created));
  }
  const bool written = file_ && (gathered_.empty() || file_->WriteAt(gathered_at_, gathered_));
  gathered_.clear();
  return written;
}

}  // namespace korvane
