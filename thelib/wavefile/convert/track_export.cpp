#include "wavefile/convert/track_export.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/numbers.h"
#include "wavefile/blocks/min_max.h"
#include "wavefile/formats/csv_file.h"
#include "wavefile/formats/spectrum_csv_file.h"
#include "wavefile/formats/wav_file.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {
namespace {

constexpr std::string_view kNoTrace = "There is no trace to save";
constexpr std::size_t kMaxSpectra = 2;

/// Traces as they were at one moment. The figures are those of the first.
struct Snapshot {
  std::vector<std::vector<double>> traces;
  std::uint64_t sample_rate = 0;
  TrackRange x_range;
};

std::vector<double> CopyTrace(const WaveMng& store, std::string_view name, SampleStretch run,
                              std::uint64_t decimation) {
  const std::uint64_t length = store.GetTrackLength(name);
  std::vector<double> values(std::min(run.count, length - std::min(length, run.first)));
  const std::size_t rows = store.ReadTrackBlock(name, values, run.first) / decimation;
  for (std::size_t row = 0; row < rows; ++row) values[row] = values[row * decimation];
  values.resize(rows);
  return values;
}

/// The named trace, or without a name the first `most` of the store; all that each holds unless there is a window.
Snapshot TakeSnapshot(const WaveMng& store, std::string_view name, std::size_t most, const ExportWindow& window = {},
                      std::uint64_t decimation = 1) {
  Snapshot snapshot;
  store.WithWholeFrame([&] {
    std::vector<std::string> names = name.empty() ? store.GetTrackNames() : std::vector{std::string(name)};
    names.resize(std::min(names.size(), most));
    if (names.empty() || !store.HasTrack(names.front())) return;

    snapshot.sample_rate = store.GetTrackSampleRate(names.front());
    snapshot.x_range = store.GetTrackXRange(names.front()).value_or(TrackRange{});
    const SampleStretch run = SamplesInWindow(window, snapshot.x_range.start, snapshot.sample_rate,
                                              std::numeric_limits<std::uint64_t>::max());
    for (const std::string& each : names) snapshot.traces.push_back(CopyTrace(store, each, run, decimation));
  });
  return snapshot;
}

/// Up to `count` values from `first` on.
std::span<const double> Slice(std::span<const double> values, std::size_t first, std::size_t count) {
  values = values.subspan(std::min(first, values.size()));
  return values.first(std::min(count, values.size()));
}

/// Calls `write(first)` for each block of `length` rows, and closes the file.
template <class Write>
Status WriteBlocks(AdvBasicFile& file, std::size_t length, std::size_t block, ProgressTarget* target, Write write) {
  BlockProgress progress(target, GroupCount(length, block));
  for (std::size_t first = 0; first < length; first += block) {
    if (Status written = write(first); !written) return written;
    progress.BlockDone();
  }
  return file.CloseWrite();
}

Status WriteRef(const Snapshot& snapshot, const std::filesystem::path& path, ProgressTarget* progress) {
  if (snapshot.traces.empty()) return FileFailure("write", path, kNoTrace);
  if (snapshot.sample_rate == 0 || snapshot.sample_rate > std::numeric_limits<std::uint32_t>::max()) {
    return FileFailure("write", path, fmt::format("It cannot hold a sample rate of {} Hz", snapshot.sample_rate));
  }
  const std::vector<double>& volts = snapshot.traces.front();
  const auto [start, end] = snapshot.x_range;
  const double trigger = end > start ? std::round(-start * static_cast<double>(volts.size()) / (end - start)) : 0;

  AdvRefFile file;
  Status opened = file.OpenRef(path, static_cast<std::uint32_t>(snapshot.sample_rate), Truncate<std::uint32_t>(trigger),
                               WriteMode::kReplaceOnClose);
  if (!opened) return opened;
  return WriteBlocks(file, volts.size(), kBinaryBlock, progress,
                     [&](std::size_t first) { return file.WriteValues(Slice(volts, first, kBinaryBlock)); });
}

Status WriteCsv(const WaveMng& store, const CsvExport& request, ProgressTarget* progress) {
  const Snapshot snapshot = TakeSnapshot(store, request.track, AdvCsvFile::kMaxColumns, request.window,
                                         std::max<std::uint64_t>(request.decimation, 1));
  if (snapshot.traces.empty()) return FileFailure("write", request.path, kNoTrace);
  if (request.decimation == 0 || request.decimation > snapshot.sample_rate) {
    return FileFailure("write", request.path,
                       fmt::format("The sample interval must lie between 1 and {}", snapshot.sample_rate));
  }

  AdvCsvFile file;
  Status opened = file.OpenWriteWithFormat(request.path, snapshot.sample_rate / request.decimation,
                                           snapshot.traces.size(), WriteMode::kReplaceOnClose);
  if (!opened) return opened;
  const std::size_t block = std::max<std::size_t>(kTextBlock / request.decimation, 1);
  return WriteBlocks(file, snapshot.traces.front().size(), block, progress, [&](std::size_t first) {
    std::vector<std::span<const double>> columns;
    columns.reserve(snapshot.traces.size());
    for (const auto& trace : snapshot.traces) columns.push_back(Slice(trace, first, block));
    return file.WriteRows(columns);
  });
}

Status WriteSpectra(const WaveMng& store, const std::filesystem::path& path, SpectrumAbscissa abscissa,
                    std::string_view track, ProgressTarget* progress) {
  Snapshot snapshot = TakeSnapshot(store, track, kMaxSpectra + 1);
  if (snapshot.traces.size() > kMaxSpectra) snapshot.traces.clear();
  std::size_t longest = 0;
  for (const auto& trace : snapshot.traces) longest = std::max(longest, trace.size());

  AdvSpectrumCsvFile file;
  if (Status opened = file.OpenWrite(path, WriteMode::kReplaceOnClose); !opened) return opened;
  const double nyquist_hz = static_cast<double>(snapshot.sample_rate) / 2;
  return WriteBlocks(file, longest, kTextBlock, progress, [&](std::size_t first) {
    std::vector<AdvSpectrumCsvFile::Trace> traces;
    for (const auto& trace : snapshot.traces) {
      const bool in_hertz = abscissa == SpectrumAbscissa::kHertz && !trace.empty();
      traces.push_back(
          {Slice(trace, first, kTextBlock), in_hertz ? nyquist_hz / static_cast<double>(trace.size()) : 1});
    }
    return file.WriteRows(traces);
  });
}

/// The pairs of the named point track, or without a name of the store's one or two; none for more.
struct PairSnapshot {
  std::vector<std::vector<double>> abscissas;
  std::vector<std::vector<double>> values;
};

PairSnapshot TakePairs(const WaveMng& store, std::string_view name) {
  PairSnapshot snapshot;
  store.WithWholeFrame([&] {
    const std::vector<std::string> names = name.empty() ? store.GetTrackNames() : std::vector{std::string(name)};
    if (names.size() > kMaxSpectra) return;
    for (const std::string& each : names) {
      std::vector<XyPoint> pairs(store.GetTrackLength(each));
      pairs.resize(store.ReadPairs(each, pairs, 0));
      auto& abscissas = snapshot.abscissas.emplace_back();
      auto& values = snapshot.values.emplace_back();
      for (const XyPoint& pair : pairs) {
        abscissas.push_back(pair.x);
        values.push_back(pair.y);
      }
    }
  });
  return snapshot;
}

Status WritePairs(const WaveMng& store, const std::filesystem::path& path, std::string_view track,
                  ProgressTarget* progress) {
  const PairSnapshot snapshot = TakePairs(store, track);
  std::size_t longest = 0;
  for (const auto& values : snapshot.values) longest = std::max(longest, values.size());

  AdvSpectrumCsvFile file;
  if (Status opened = file.OpenWrite(path, WriteMode::kReplaceOnClose); !opened) return opened;
  return WriteBlocks(file, longest, kTextBlock, progress, [&](std::size_t first) {
    std::vector<AdvSpectrumCsvFile::Trace> traces;
    for (std::size_t i = 0; i < snapshot.values.size(); ++i) {
      traces.push_back({.values = Slice(snapshot.values[i], first, kTextBlock),
                        .abscissas = Slice(snapshot.abscissas[i], first, kTextBlock)});
    }
    return file.WriteRows(traces);
  });
}

}  // namespace

Status AdvNFileConver::ConvertToRef(const WaveMng& store, const std::filesystem::path& path, std::string_view track,
                                    ProgressTarget* progress) {
  return Reported(WriteRef(TakeSnapshot(store, track, 1), path, progress), progress);
}

Status AdvNFileConver::ConvertToCsv(const WaveMng& store, const CsvExport& request, ProgressTarget* progress) {
  return Reported(WriteCsv(store, request, progress), progress);
}

Status AdvNSpectrumFileConver::ConvertToSpectrumCsv(const WaveMng& store, const std::filesystem::path& path,
                                                    SpectrumAbscissa abscissa, std::string_view track,
                                                    ProgressTarget* progress) {
  return Reported(WriteSpectra(store, path, abscissa, track, progress), progress);
}

Status AdvNSpectrumFileConver::ConvertPairsToSpectrumCsv(const WaveMng& store, const std::filesystem::path& path,
                                                         std::string_view track, ProgressTarget* progress) {
  return Reported(WritePairs(store, path, track, progress), progress);
}

}  // namespace korvane
