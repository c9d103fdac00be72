#pragma once

#include <filesystem>
#include <functional>

#include "wave/frame.h"
#include "wave/measure/measure_settings.h"
#include "wavefile/convert/progress.h"
#include "wavefile/convert/sample_stretch.h"

namespace korvane {

class AdvBasicFile;

/// Name the fields where you build one: `{.source = a, .target = b}`.
struct FileConversion {
  std::filesystem::path source;
  std::filesystem::path target;
  ExportWindow window{};  ///< Measured from the source's first sample.
};

/// The longest file, in samples per channel, that LoadFrame takes as one frame: what an analysis window shows. Longer
/// ones are streamed with LoadFile.
inline constexpr std::uint64_t kMaxFrameSamples = 2'097'152;

/// What a streamed load delivered, and the most that the loader held at once.
struct StreamedFile {
  std::uint64_t samples = 0;          ///< Per channel.
  std::uint64_t chunks = 0;           ///< Chunks with samples; the closing notice is not one.
  std::size_t most_sample_bytes = 0;  ///< The largest buffer of samples that the loader held.
};

/// Reads a run of an open file into one frame, `block` samples at a time, and hands each chunk, unmeasured, to `take`.
/// The channels of the first chunk have the status of a first frame, the others that of a further one.
Status ReadChunks(AdvBasicFile& file, SampleStretch run, std::size_t block, BlockProgress& progress,
                  const std::function<Status(WaveUpdateMsg&)>& take);

/// Wave files to other wave files and to frames. A file that holds fewer samples than its header declares is converted
/// or delivered as far as it goes, and then reported as a failure.
class AdvNFileLoad {
 public:
  /// Between `.osc`, `.csv` and `.wav`, as the names say. A WAV target is scaled by the peak of all that is converted.
  /// An existing target is replaced only by the conversion of a whole source, and never when it is the source itself.
  static Status ConvertFile(const FileConversion& conversion, ProgressTarget* progress = nullptr);

  /// Hands a whole `.osc`, `.csv` or `.ref` file to `deliver` as one frame, on this thread. The first two are measured.
  /// A file longer than kMaxFrameSamples is refused before anything is read.
  static Status LoadFrame(const std::filesystem::path& path, const WaveUpdateCallback& deliver,
                          ProgressTarget* progress = nullptr, const MeasureSettings& settings = {});

  /// Hands an `.osc` or `.csv` file of any length to `deliver` chunk by chunk, on this thread, in memory that does not
  /// grow with the file: kBinaryBlock samples per chunk, kTextBlock from a CSV file. The channels of the first chunk
  /// have the status of a first frame and those of the others that of a further one; a notice without samples, its
  /// channels stopped, follows the last chunk, also when the file ends early. The chunks are not measured: that would
  /// cost many times the reading. When `deliver` answers false the load ends there, without the notice.
  static Result<StreamedFile> LoadFile(const std::filesystem::path& path, const WaveUpdateCallback& deliver,
                                       ProgressTarget* progress = nullptr);
};

}  // namespace korvane
