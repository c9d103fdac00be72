#include "logicmng/files/logic_convert.h"

#include <fmt/format.h>

#include <algorithm>
#include <new>

namespace korvane {
namespace {

/// Record positions, from `first` to before `end`.
struct Stretch {
  std::uint64_t first = 0;
  std::uint64_t end = 0;
};

Stretch ExportedRecords(const LogicMemFileCp& capture, double start_ps, double end_ps) {
  if (start_ps == 0 && end_ps == 0) return {0, capture.RecordCount()};
  const auto start = capture.IndexAt(std::max(start_ps, 0.0));
  const auto end = capture.IndexAt(end_ps);
  if (!start || !end || *end < *start || capture.RecordCount() == 0 || *start > capture.GetLastIndex()) return {};
  // A capture that does not start at index 0 holds nothing before its first record.
  const std::uint64_t first = capture.LastRecordUpTo(*start).value_or(0);
  const auto last = capture.LastRecordUpTo(*end);
  if (!last || *last < first) return {};
  return {first, *last + 1};
}

}  // namespace

Result<LoadedLogicFile> AdvNLogicFileLoad::Load(const std::filesystem::path& path, ProgressTarget* progress) {
  std::unique_ptr<AdvLogicBasicFile> file = CreateLogicFile(path);
  if (!file) {
    return Reported(FileFailure("read", path, "Logic captures are loaded from .logic files"), progress);
  }
  Result<std::unique_ptr<LogicMemFileCp>> opened = file->OpenRead(path);
  if (!opened) return Reported(opened.GetStatus(), progress);
  LoadedLogicFile loaded{.capture = std::move(*opened), .truncated = file->IsTruncated()};

  const std::uint64_t records = file->GetRecordCount();
  BlockProgress blocks(progress, (records + kBlockRecords - 1) / kBlockRecords);
  std::uint32_t last_index = 0;
  for (std::uint64_t first = 0; first < records; first += kBlockRecords) {
    try {
      LogicMemFileBlock block = loaded.capture->MakeBlock();
      const Result<std::size_t> read = file->ReadRecords(block, first, kBlockRecords);
      if (!read) return Reported(read.GetStatus(), progress);
      for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i].index < last_index) {
          return Reported(FileFailure("read", path, fmt::format("Transition {} goes back in time", first + i + 1)),
                          progress);
        }
        last_index = block[i].index;
      }
      loaded.capture->AddBlock(std::move(block));
    } catch (const std::bad_alloc&) {
      return Reported(FileFailure("read", path, "There is not enough memory for the capture"), progress);
    }
    blocks.BlockDone();
  }
  file->CloseRead();
  return loaded;
}

Status AdvNLogicFileConver::Convert(const LogicMemFileCp& capture, const LogicExport& request,
                                    ProgressTarget* progress) {
  std::unique_ptr<AdvLogicBasicFile> file = CreateLogicFile(request.path);
  if (!file) {
    return Reported(FileFailure("write", request.path, "Logic captures are saved as .logic or .csv files"), progress);
  }
  const Stretch stretch = ExportedRecords(capture, request.start_ps, request.end_ps);
  if (Status fits = file->CanHold(capture.info(), stretch.end - stretch.first); !fits) {
    return Reported(FileFailure("write", request.path, fits.Message()), progress);
  }

  // The blocks that hold the stretch: whole in the middle, cut at both ends.
  std::size_t block = 0;
  std::uint64_t block_start = 0;
  while (block < capture.BlockCount() && block_start + capture.Block(block).size() <= stretch.first) {
    block_start += capture.Block(block++).size();
  }
  std::size_t last_block = block;
  for (std::uint64_t start = block_start; last_block < capture.BlockCount() && start < stretch.end;) {
    start += capture.Block(last_block++).size();
  }
  BlockProgress blocks(progress, stretch.end > stretch.first ? last_block - block : 0);

  if (Status opened = file->OpenWrite(request.path, capture.info(), request.options); !opened) {
    return Reported(opened, progress);
  }
  for (; block < last_block; block_start += capture.Block(block++).size()) {
    const auto records = capture.Block(block).records();
    const std::uint64_t from = std::max(stretch.first, block_start) - block_start;
    const std::uint64_t to = std::min<std::uint64_t>(stretch.end - block_start, records.size());
    if (Status written = file->Append(records.subspan(from, to - from)); !written) {
      return Reported(file->CloseWrite(), progress);
    }
    blocks.BlockDone();
  }
  return Reported(file->CloseWrite(), progress);
}

}  // namespace korvane
