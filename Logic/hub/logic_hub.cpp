#include "Logic/hub/logic_hub.h"

#include <QWidget>

#include "Logic/hub/capture_dialog.h"
#include "device/board/device_manager.h"
#include "logicmng/files/logic_convert.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "panes/ui_thread.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "shell/export/export_dialogs.h"
#include "shell/export/file_conver_mng.h"

namespace korvane::logic {
namespace {

constexpr FolderSettingNames kFolderNames{.main_folder = "logicfiledirtory",
                                          .additional_folders = "addlogicfiledirtorumultstr"};

}  // namespace

LogicFileMng::LogicFileMng() : CBasicFileMng({"logic"}, {"logic"}) {}

void LogicFileMng::LoadSettings(const Settings& settings) {
  const std::string default_folder = (DefaultAppDirectory() / "Logic Analyzer").string();
  FolderSettingNames names = kFolderNames;
  names.default_main_folder = default_folder;
  LoadFolders(settings, names);
  Rescan();
}

void LogicFileMng::SaveSettings(Settings& settings) const { SaveFolders(settings, kFolderNames); }

LogicMngCenter::LogicMngCenter(UsbBrasko& devices, FileConverMng& converter)
    : devices_(devices), converter_(converter), linger_(kCaptureLinger) {}

LogicMngCenter::~LogicMngCenter() { source_.reset(); }

void LogicMngCenter::LoadSettings(const Settings& settings) { files_.LoadSettings(settings); }

void LogicMngCenter::SaveSettings(Settings& settings) const { files_.SaveSettings(settings); }

bool LogicMngCenter::SelectDevice(const std::string& display_name) {
  if (IsCapturing()) {
    // The capture's source goes once the capture is over: its dialog's loop may be what called here.
    selection_after_capture_ = display_name;
    return !display_name.empty() && devices_.FindDeviceByName(display_name) != nullptr;
  }
  MakeSource(display_name);
  return source_ != nullptr;
}

void LogicMngCenter::MakeSource(const std::string& display_name) {
  source_.reset();
  const std::uint64_t generation = ++generation_;
  if (!display_name.empty()) {
    source_ = CreateLogicUsbWave(devices_.FindDeviceByName(display_name),
                                 [this, generation](const LogicCaptureReport& report) {
                                   PostToUi(this, [this, generation, report] { OnCapture(report, generation); });
                                 });
  }
  emit SourceChanged();
}

void LogicMngCenter::OnCapture(const LogicCaptureReport& report, std::uint64_t generation) {
  if (generation != generation_ || dialog_ == nullptr || last_report_seen_) return;
  if (report.aborted) {
    result_ = false;
    failure_ = report.reason;
    dialog_->Update(0, 0, 100);
  } else {
    dialog_->Update(report.MemoryBytes(), report.processed, report.Percent());
  }
  if (report.aborted || report.finished) {
    last_report_seen_ = true;
    result_ = report.finished;
    dialog_->Finish();
  }
}

void LogicMngCenter::Capture() {
  if (!source_ || IsCapturing()) return;
  BasicLogicUsbWave& source = *source_;
  std::unique_ptr<LogicMemFileCp> capture = MakeBoardCapture(
      captures_, source.GetRate(), static_cast<std::uint16_t>(source.GetWidth()), source.GetRequestedCount());
  if (view_.store_live_channels) view_.store_live_channels(capture->info(), source.GetWidth());
  capture->info().FillMissingChannels();

  CLogicMemorySampleModeDlg dialog([&source] { source.Stop(); }, parent_, linger_);
  dialog_ = &dialog;
  last_report_seen_ = false;
  result_ = false;
  failure_.clear();
  if (!source.Start(*capture)) {
    dialog_ = nullptr;
    ShowWarning(parent_, tr("Open the device failed, please check whether the other software using the device!"));
    return;
  }
  dialog.exec();
  if (!last_report_seen_) {
    // The dialog was cancelled from outside, as when the program ends: the source must let go of the capture.
    const std::string board = source.GetDevDisplayName();
    source_.reset();
    if (!selection_after_capture_) selection_after_capture_ = board;
  }
  dialog_ = nullptr;
  // A board that went during the capture has its successor in the pane before any message about the capture shows.
  if (selection_after_capture_) MakeSource(*std::exchange(selection_after_capture_, std::nullopt));
  const bool stopped = dialog.StopRequested();
  if (result_ && capture->RecordCount() == 0) {
    // Stopped before the board sent anything: there is nothing to show.
  } else if (result_) {
    const QString name = ToQString(capture->name());
    if (captures_.Add(std::move(capture)) != nullptr && view_.show) view_.show(name);
  } else if (!stopped || !failure_.empty()) {
    ShowWarning(parent_, failure_.empty() ? tr("Sample Failed") : tr("Sample Failed") + "\n" + ToQString(failure_));
  }
}

void LogicMngCenter::OpenFile(const std::filesystem::path& path) {
  if (captures_.Contains(path.string())) {
    ShowMessage(parent_, tr("File had loaded!"));
    return;
  }
  // A file that cannot be read shows -1 in the progress, and then why, since the progress goes at once.
  FileConverProcessDlg progress(parent_);
  progress.show();
  Result<LoadedLogicFile> loaded = AdvNLogicFileLoad::Load(path, &progress);
  progress.hide();
  if (!loaded) {
    ShowWarning(parent_, ToQString(loaded.Message()));
    return;
  }
  const QString name = ToQString(loaded->capture->name());
  if (captures_.Add(std::move(loaded->capture)) != nullptr && view_.show) view_.show(name);
}

}  // namespace korvane::logic
