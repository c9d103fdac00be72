#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "wavefile/convert/progress.h"
#include "wavefile/convert/sample_stretch.h"

// Every export copies its traces in one step between two frames, so that the file shows one frame however long the
// writing takes. An existing file is replaced only by a finished export.
namespace korvane {

class WaveMng;

struct CsvExport {
  std::filesystem::path path;
  std::string track{};           ///< Empty: the first four of the store.
  std::uint64_t decimation = 1;  ///< Every so-many-th sample is written; from 1 up to the sample rate.
  ExportWindow window{};         ///< On the store's x axis.
};

/// Time traces to files.
class AdvNFileConver {
 public:
  /// The sample at x = 0 becomes the trigger index.
  static Status ConvertToRef(const WaveMng& store, const std::filesystem::path& path, std::string_view track,
                             ProgressTarget* progress = nullptr);
  static Status ConvertToCsv(const WaveMng& store, const CsvExport& request, ProgressTarget* progress = nullptr);
};

enum class SpectrumAbscissa { kIndex, kHertz };

/// Spectra and correlations to files.
class AdvNSpectrumFileConver {
 public:
  /// Without a track name: the store's one or two traces, and an empty file for any other number.
  static Status ConvertToSpectrumCsv(const WaveMng& store, const std::filesystem::path& path, SpectrumAbscissa abscissa,
                                     std::string_view track = {}, ProgressTarget* progress = nullptr);
  /// The same for point tracks, whose pairs give their abscissas.
  static Status ConvertPairsToSpectrumCsv(const WaveMng& store, const std::filesystem::path& path,
                                          std::string_view track = {}, ProgressTarget* progress = nullptr);
};

}  // namespace korvane
