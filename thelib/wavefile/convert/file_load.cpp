#include "wavefile/convert/file_load.h"

#include <fmt/format.h>

#include <algorithm>
#include <new>

#include "platform/paths.h"
#include "wavefile/blocks/min_max.h"
#include "wavefile/formats/file_factory.h"
#include "wavefile/formats/wav_file.h"

namespace korvane {
namespace {

std::size_t BlockFor(const std::filesystem::path& path) {
  return WaveFileType(path) == "csv" ? kTextBlock : kBinaryBlock;
}

Status CutShort(const AdvBasicFile& file, std::uint64_t samples) {
  return FileFailure("read all of", file.path(),
                     fmt::format("It ends after {} of {} samples", samples, file.header().declared_count));
}

/// Fails when the window asks for samples that the header declares and the file lacks.
Status CheckComplete(const AdvBasicFile& file, const ExportWindow& window) {
  const SampleStretch wanted = SamplesInWindow(window, 0, file.GetSampleRate(), file.header().declared_count);
  const bool complete = wanted.count == 0 || wanted.first + wanted.count <= file.GetSampleCount();
  return complete ? Status() : CutShort(file, file.GetSampleCount());
}

Status CopySamples(AdvBasicFile& source, AdvBasicFile& target, SampleStretch run, ProgressTarget* progress_target) {
  const std::size_t block = std::min(BlockFor(source.path()), BlockFor(target.path()));
  const std::uint64_t blocks = GroupCount(run.count, block);
  auto* const wav = blocks > 1 ? dynamic_cast<AdvWaveFile*>(&target) : nullptr;
  BlockProgress progress(progress_target, wav ? 2 * blocks : blocks);

  if (wav) {
    float peak = 0;
    Status scanned = ReadChunks(source, run, block, progress, [&](const WaveUpdateMsg& chunk) {
      peak = std::max(peak, wav->GetPeakVolts(chunk));
      return Status();
    });
    if (!scanned) return scanned;
    wav->SetPeakVolts(peak);
  }

  // An empty frame gives the target its header, whether or not samples follow.
  WaveUpdateMsg description;
  if (const auto read = source.ReadUnmeasured(description, 0, 0); !read) return read.GetStatus();
  if (Status written = target.WriteFrame(description); !written) return written;
  return ReadChunks(source, run, block, progress, [&](const WaveUpdateMsg& chunk) { return target.WriteFrame(chunk); });
}

Status Convert(const FileConversion& conversion, ProgressTarget* progress) {
  constexpr std::string_view kUnknownType = "The name must end in .osc, .csv or .wav";
  const auto source = CreateAdvFile(WaveFileType(conversion.source));
  const auto target = CreateAdvFile(WaveFileType(conversion.target));
  if (!source) return FileFailure("read", conversion.source, kUnknownType);
  if (!target) return FileFailure("write", conversion.target, kUnknownType);
  if (IsSameFile(conversion.source, conversion.target)) {
    return FileFailure("write", conversion.target, "It is the file that is being converted");
  }
  if (Status opened = source->OpenRead(conversion.source); !opened) return opened;

  const SampleStretch run = SamplesInWindow(conversion.window, 0, source->GetSampleRate(), source->GetSampleCount());
  Status complete = CheckComplete(*source, conversion.window);
  if (!complete && run.count == 0) return complete;
  // The target may be an earlier conversion, and by now the only whole copy.
  if (std::error_code ignored; !complete && exists(conversion.target, ignored)) {
    return Status::Failure(complete.Message() + ". Nothing was replaced: choose a new name to convert what is left.");
  }

  if (Status opened = target->OpenWrite(conversion.target, WriteMode::kReplaceOnClose); !opened) return opened;
  if (Status copied = CopySamples(*source, *target, run, progress); !copied) return copied;
  if (Status closed = target->CloseWrite(); !closed) return closed;
  return complete;
}

Status ReadWhole(AdvBasicFile& file, WaveUpdateMsg& frame, ProgressTarget* progress_target) {
  const SampleStretch all{0, file.GetSampleCount()};
  if (const auto read = file.ReadUnmeasured(frame, 0, 0); !read) return read.GetStatus();
  std::byte* next = nullptr;
  try {
    next = frame.SetSampleCount(all.count).data();
  } catch (const std::bad_alloc&) {
    return FileFailure("read", file.path(), "It is too large for the memory");
  }
  const std::size_t block = BlockFor(file.path());
  BlockProgress progress(progress_target, GroupCount(all.count, block));
  return ReadChunks(file, all, block, progress, [&](const WaveUpdateMsg& chunk) {
    next = std::ranges::copy(chunk.samples.bytes(), next).out;
    return Status();
  });
}

Status Load(const std::filesystem::path& path, const WaveUpdateCallback& deliver, ProgressTarget* progress,
            const MeasureSettings& settings) {
  const auto file = CreateAdvSourceFile(WaveFileType(path), true, settings);
  if (!file) return FileFailure("read", path, "The name must end in .osc, .csv or .ref");
  if (Status opened = file->OpenRead(path); !opened) return opened;
  if (const std::uint64_t count = file->GetSampleCount(); count > kMaxFrameSamples) {
    const std::string_view advice = WaveFileType(path) == "ref" ? "" : ". Recorder opens it whole";
    return FileFailure("open", path,
                       fmt::format("It holds {} samples per channel, more than the {} that a window shows at once{}",
                                   count, kMaxFrameSamples, advice));
  }

  WaveUpdateMsg frame;
  if (Status read = ReadWhole(*file, frame, progress); !read) return read;
  if (frame.samples.empty()) return FileFailure("read", path, "It holds no samples");
  file->Measure(frame);
  deliver(frame);
  return CheckComplete(*file, std::nullopt);
}

Result<StreamedFile> Stream(const std::filesystem::path& path, const WaveUpdateCallback& deliver,
                            ProgressTarget* progress_target) {
  const std::string type = WaveFileType(path);
  const auto file = type == "osc" || type == "csv" ? CreateAdvFile(type) : nullptr;
  if (!file) return FileFailure("read", path, "The name must end in .osc or .csv");
  if (Status opened = file->OpenRead(path); !opened) return opened;

  StreamedFile streamed;
  const SampleStretch all{0, file->GetSampleCount()};
  const std::size_t block = BlockFor(path);
  BlockProgress progress(progress_target, GroupCount(all.count, block));
  bool stopped = false;
  const Status read = ReadChunks(*file, all, block, progress, [&](WaveUpdateMsg& chunk) {
    streamed.samples += chunk.sample_count();
    ++streamed.chunks;
    streamed.most_sample_bytes = std::max(streamed.most_sample_bytes, chunk.samples.size());
    stopped = !deliver(chunk);
    return stopped ? Status::Failure("stopped") : Status();
  });
  if (stopped) return streamed;

  WaveUpdateMsg notice;
  if (const auto described = file->ReadUnmeasured(notice, 0, 0); !described) return described.GetStatus();
  notice.frame_number = static_cast<std::uint32_t>(streamed.chunks + 1);
  for (WaveChannelInfo& channel : notice.channels) channel.status = ChannelStatus::kStopped;
  deliver(notice);
  if (!read) return read;
  if (Status complete = CheckComplete(*file, std::nullopt); !complete) return complete;
  return streamed;
}

}  // namespace

Status ReadChunks(AdvBasicFile& file, SampleStretch run, std::size_t block, BlockProgress& progress,
                  const std::function<Status(WaveUpdateMsg&)>& take) {
  WaveUpdateMsg chunk;
  for (std::uint64_t done = 0; done < run.count; done += block) {
    const std::size_t wanted = std::min(block, run.count - done);
    const auto read = file.ReadUnmeasured(chunk, run.first + done, wanted);
    if (!read) return read.GetStatus();
    if (*read < wanted) return CutShort(file, run.first + done + *read);
    ++chunk.frame_number;
    for (WaveChannelInfo& channel : chunk.channels) channel.status = StatusOfFrame(chunk.frame_number);
    if (Status taken = take(chunk); !taken) return taken;
    progress.BlockDone();
  }
  return {};
}

Status AdvNFileLoad::ConvertFile(const FileConversion& conversion, ProgressTarget* progress) {
  return Reported(Convert(conversion, progress), progress);
}

Status AdvNFileLoad::LoadFrame(const std::filesystem::path& path, const WaveUpdateCallback& deliver,
                               ProgressTarget* progress, const MeasureSettings& settings) {
  return Reported(Load(path, deliver, progress, settings), progress);
}

Result<StreamedFile> AdvNFileLoad::LoadFile(const std::filesystem::path& path, const WaveUpdateCallback& deliver,
                                            ProgressTarget* progress) {
  Result<StreamedFile> streamed = Stream(path, deliver, progress);
  if (!streamed) static_cast<void>(Reported(streamed.GetStatus(), progress));
  return streamed;
}

}  // namespace korvane
