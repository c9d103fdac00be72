#include "shell/export/file_conver_mng.h"

#include "panes/message_box.h"
#include "shell/export/export_dialogs.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {

bool FileConverMng::RunWithProgress(const std::function<Status(ProgressTarget*)>& conversion) {
  FileConverProcessDlg dialog(parent_);
  dialog.show();
  const Status status = conversion(&dialog);
  dialog.hide();
  return ReportFailure(parent_, status);
}

std::string FileConverMng::ChooseTrack(const WaveMng& store) {
  const std::vector<std::string> tracks = store.GetTrackNames();
  if (tracks.size() < 2) return store.GetFirstTrackName();
  CSpectrumFileChnSltDlg dialog(tracks, parent_);
  dialog.exec();
  return dialog.track();
}

bool FileConverMng::ExportCsvRange(const ExportWindow& window, const std::filesystem::path& path,
                                   const WaveMng& store) {
  if (const std::string shown_file = store.GetTrackLabel(store.GetFirstTrackName()); !shown_file.empty()) {
    return ConvertFile({.source = shown_file, .target = path, .window = window});
  }

  CsvExport request{
      .path = path, .track = store.TracksAligned() ? std::string() : ChooseTrack(store), .window = window};
  const std::string track = request.track.empty() ? store.GetFirstTrackName() : request.track;
  const std::uint64_t rate = store.GetTrackSampleRate(track);
  const double start_ns = store.GetTrackXRange(track).value_or(TrackRange{}).start;
  const std::uint64_t rows = SamplesInWindow(window, start_ns, rate, store.GetTrackLength(track)).count;
  if (rows > CCsvSaveNoticeDlg::kRowLimit) {
    CCsvSaveNoticeDlg notice(rows, rate, parent_);
    notice.exec();
    request.decimation = notice.decimation();
  }
  return RunWithProgress(
      [&](ProgressTarget* progress) { return AdvNFileConver::ConvertToCsv(store, request, progress); });
}

bool FileConverMng::ExportRef(const WaveMng& store, const std::filesystem::path& path) {
  const std::string track = ChooseTrack(store);
  return RunWithProgress(
      [&](ProgressTarget* progress) { return AdvNFileConver::ConvertToRef(store, path, track, progress); });
}

bool FileConverMng::ExportSpectrumCsv(const std::filesystem::path& path, const WaveMng& store,
                                      SpectrumAbscissa abscissa) {
  return RunWithProgress([&](ProgressTarget* progress) {
    return AdvNSpectrumFileConver::ConvertToSpectrumCsv(store, path, abscissa, {}, progress);
  });
}

bool FileConverMng::ExportPairsCsv(const std::filesystem::path& path, const WaveMng& store) {
  return RunWithProgress([&](ProgressTarget* progress) {
    return AdvNSpectrumFileConver::ConvertPairsToSpectrumCsv(store, path, {}, progress);
  });
}

bool FileConverMng::ConvertFile(const FileConversion& conversion) {
  return RunWithProgress([&](ProgressTarget* progress) { return AdvNFileLoad::ConvertFile(conversion, progress); });
}

bool FileConverMng::LoadFrame(const std::filesystem::path& path, const WaveUpdateCallback& deliver, bool show_progress,
                              const MeasureSettings& settings) {
  const auto load = [&](ProgressTarget* progress) {
    return AdvNFileLoad::LoadFrame(path, deliver, progress, settings);
  };
  return show_progress ? RunWithProgress(load) : ReportFailure(parent_, load(nullptr));
}

}  // namespace korvane
