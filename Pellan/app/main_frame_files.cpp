#include "Pellan/app/main_frame.h"
#include "Pellan/app/save_dialog.h"
#include "Pellan/views/basic_view.h"
#include "dsp/filter/filter_files.h"
#include "dsp/filter/filter_loader.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "shell/busy_dialog.h"
#include "shell/ini_settings.h"
#include "shell/presence.h"

namespace korvane::pellan {
namespace {

/// A program that listens under this name is sent the path of every filter file that is saved.
constexpr char kSavedNoticeReceiver[] = "CMsgHideFrameWnd";
constexpr char kOscilloscopeSettings[] = "Halvard.ini";

/// The folder that the oscilloscope lists its filters from, made if it is missing. Its settings are only read.
std::filesystem::path OscilloscopeFilterFolder() {
  IniSettings settings(ConfigDirectory() / kOscilloscopeSettings);
  FileMngCenter center;
  center.LoadDirectory(settings);
  SbqFilterFileMng filters(center);
  filters.LoadFolders(settings);
  filters.SetMainDirectory(center.GetDirectory());
  return filters.GetMainDirectory();
}

/// "pic.bmp" and the view "Amplitude/dB" give "picAmplitude_dB.bmp".
std::filesystem::path PicturePath(std::filesystem::path chosen, const CCurBasicView& view) {
  return chosen.replace_extension() += ToPath(view.windowTitle().replace('/', '_') + '.' + kPictureExtension);
}

Status NoViewToSave(const std::filesystem::path& path) {
  return FileFailure("write", path, CMainFrame::tr("No view is open").toStdString());
}

}  // namespace

void CMainFrame::OnFileOpen() {
  // Where the last file was saved or opened, and else where the saves go.
  const bool has_path = current_ != nullptr && !current_->GetPath().empty();
  const auto path =
      AskOpenPath(this, {.filters = {tr("filter Files (*.fdd)")},
                         .title = tr("Select"),
                         .folder = has_path ? current_->GetPath().parent_path() : OscilloscopeFilterFolder()});
  if (!path) return;
  const Result<std::shared_ptr<CBasicFilter>> loaded = LoadFilter(*path);
  if (!ReportFailure(this, loaded.GetStatus())) return;
  const CBasicFilter& filter = **loaded;
  switch (filter.GetKind()) {
    case FilterKind::kWindowFir: return MakeCurrent(window_filter_ = static_cast<const CWindowFirFilter&>(filter));
    case FilterKind::kFreqFir: return MakeCurrent(sampling_filter_ = static_cast<const CFreqFirFilter&>(filter));
    default: return MakeCurrent(iir_filter_ = static_cast<const CIirFilter&>(filter));
  }
}

void CMainFrame::OnFileSave() {
  if (current_ == nullptr) return ShowMessage(this, tr("Please Design filter"));
  const FileRequest request{.filters = {tr("filter Files (*.fdd)"), tr("txt Files (*.txt)"), tr("bmp Files (*.bmp)")},
                            .title = tr("Select"),
                            .folder = OscilloscopeFilterFolder()};
  CFileSaveDlg dialog(this, request, *current_);
  if (dialog.exec() != QDialog::Accepted) return;

  // The dialog has seen to it that the name ends in one of the three.
  const std::filesystem::path& path = dialog.ChosenPath();
  if (HasExtension(path, kListingExtension)) {
    ReportFailure(this, SaveListing(dialog));
  } else if (HasExtension(path, kPictureExtension)) {
    ReportFailure(this, dialog.SavesAllPictures() ? SaveAllViewBitmaps(path) : SaveActiveViewBitmap(path));
  } else {
    ReportFailure(this, SaveFilterFile(path));
  }
}

Status CMainFrame::SaveFilterFile(const std::filesystem::path& path) {
  Status status = current_->SaveFile(path);
  if (status) Presence::SendData(kSavedNoticeReceiver, path.c_str());
  return status;
}

Status CMainFrame::SaveListing(const CFileSaveDlg& dialog) {
  const std::filesystem::path& path = dialog.ChosenPath();
  const ListingFormat format = dialog.Format();
  if (!dialog.ListsZerosAndPoles()) return current_->ExportCoefficients(path, format);
  Status status;
  RunWithProgress(this, tr("Calculating the zeros of the filter..."),
                  [&] { status = current_->ExportZeroPole(path, format); });
  return status;
}

Status CMainFrame::SaveActiveViewBitmap(const std::filesystem::path& path) {
  const auto* view = qobject_cast<CCurBasicView*>(ActiveView());
  return view != nullptr ? view->plot().SavePicture(path) : NoViewToSave(path);
}

Status CMainFrame::SaveAllViewBitmaps(const std::filesystem::path& path) {
  const std::vector<CCurBasicView*> views = Views<CCurBasicView>();
  if (views.empty()) return NoViewToSave(path);

  // The dialog could only ask about the name that was typed, and that file is not written.
  QStringList existing;
  for (const CCurBasicView* view : views) {
    if (const QFileInfo file(PathText(PicturePath(path, *view))); file.exists()) existing << file.fileName();
  }
  const QString question = tr("These pictures already exist:\n%1\nDo you want to replace them?");
  if (!existing.isEmpty() && !AskYesNo(this, question.arg(existing.join('\n')))) return Status::Ok();

  for (const CCurBasicView* view : views) {
    if (Status status = view->plot().SavePicture(PicturePath(path, *view)); !status) return status;
  }
  return Status::Ok();
}

}  // namespace korvane::pellan
