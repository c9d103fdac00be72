#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "wavefile/convert/file_load.h"
#include "wavefile/convert/track_export.h"

namespace korvane {

/// The road of every export, conversion and load: asks what has to be asked, shows the progress, and reports a failure
/// in one message. Each operation blocks the UI thread until it is over, and answers whether it succeeded.
class FileConverMng {
 public:
  /// The window that the dialogs belong to; by default none.
  void SetParentWindow(QWidget* parent) { parent_ = parent; }

  /// Saves all traces, or asks for one when they differ in length or rate; offers to thin out a long one.
  /// Traces that show a file are saved by converting that file.
  bool ExportCsv(const std::filesystem::path& path, const WaveMng& store) { return ExportCsvRange({}, path, store); }
  /// The same for a stretch of the time axis.
  bool ExportCsvRange(const ExportWindow& window, const std::filesystem::path& path, const WaveMng& store);
  /// Asks for the trace when there are several.
  bool ExportRef(const WaveMng& store, const std::filesystem::path& path);
  bool ExportSpectrumCsv(const std::filesystem::path& path, const WaveMng& store, SpectrumAbscissa abscissa);
  /// The same for point tracks, whose pairs give their abscissas.
  bool ExportPairsCsv(const std::filesystem::path& path, const WaveMng& store);

  /// The whole file, or with a window a range of it.
  bool ConvertFile(const FileConversion& conversion);
  /// A file that is cut short is delivered as far as it goes, and then reported.
  bool LoadFrame(const std::filesystem::path& path, const WaveUpdateCallback& deliver, bool show_progress,
                 const MeasureSettings& settings = {});

  /// Runs any conversion behind the progress dialog.
  bool RunWithProgress(const std::function<Status(ProgressTarget*)>& conversion);

 private:
  std::string ChooseTrack(const WaveMng& store);

  QPointer<QWidget> parent_;
};

}  // namespace korvane
