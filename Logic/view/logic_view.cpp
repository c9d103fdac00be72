#include "Logic/view/logic_view.h"

#include <QMenu>
#include <QVBoxLayout>

#include "Logic/app/commands.h"
#include "Logic/hub/logic_hub.h"
#include "Logic/view/csv_export_dialog.h"
#include "logicmng/files/logic_convert.h"
#include "panes/file_drops.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "plot/drawing/picture_file.h"
#include "shell/export/file_conver_mng.h"
#include "shell/file_dialogs.h"

namespace korvane::logic {
namespace {

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension;
}

}  // namespace

CLogicView::CLogicView(LogicMngCenter& hub, FileConverMng& converter, QWidget* parent)
    : QWidget(parent), hub_(hub), converter_(converter), plots_(new LogicMultPlotMng(hub.captures())) {
  setObjectName("logic_view");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins({});
  layout->addWidget(plots_);
  AcceptFileDrops(*this, [this](const std::vector<std::filesystem::path>& paths) {
    if (hooks_.dropped) hooks_.dropped(paths);
  });
  connect(plots_, &LogicMultPlotMng::ContextMenuRequested, this, [this](const QPoint& global) {
    if (context_menu_) context_menu_->popup(global);
  });
  hub_.SetViewHooks({.show = [this](const QString& name) { plots_->ShowCapture(name); },
                     .store_live_channels = [this](LogicMemFileInfo& info,
                                                   int count) { plots_->StoreLiveChannelSettings(info, count); }});
  HandleCommands();
}

void CLogicView::HandleCommands() {
  using namespace command;
  const auto on_plot = [this](void (LogicPlot::*operation)()) {
    return [this, operation] {
      if (LogicPlot* plot = plots_->Active()) (plot->*operation)();
    };
  };
  Handle(kZoomIn, on_plot(&LogicPlot::ZoomIn));
  Handle(kZoomOut, on_plot(&LogicPlot::ZoomOut));
  Handle(kMoveLater, [this] {
    if (LogicPlot* plot = plots_->Active()) plot->MoveLater(1);
  });
  Handle(kMoveEarlier, [this] {
    if (LogicPlot* plot = plots_->Active()) plot->MoveEarlier(1);
  });
  Handle(
      kAreaSelection,
      [this] {
        if (LogicPlot* plot = plots_->Active()) plot->SetAreaSelection(!plot->IsAreaSelection());
      },
      [this] {
        const LogicPlot* plot = plots_->Active();
        return CommandState{.enabled = plot && !plots_->IsLiveTab(),
                            .checked = plot && !plots_->IsLiveTab() && plot->IsAreaSelection()};
      });
  Handle(
      kSaveSelectArea, [this] { SaveSelectArea(); },
      [this] { return CommandState{.enabled = plots_->Active() && plots_->Active()->HasSelection()}; });
  Handle(kOpen, [this] { Open(); });
  Handle(
      kSave, [this] { Save(); }, [this] { return CommandState{.enabled = !plots_->IsLiveTab()}; });
  Handle(
      kDragMeasure,
      [this] {
        if (LogicPlot* plot = plots_->Active()) plot->SetDragMeasure(!plot->IsDragMeasure());
      },
      [this] { return CommandState{.checked = plots_->Active() && plots_->Active()->IsDragMeasure()}; });
  Handle(
      kValueCursor,
      [this] {
        if (LogicPlot* plot = plots_->Active()) plot->SetValueCursor(!plot->IsValueCursor());
      },
      [this] { return CommandState{.checked = plots_->Active() && plots_->Active()->IsValueCursor()}; });
}

std::filesystem::path CLogicView::Folder() const { return hub_.files().GetMainDirectory(); }

void CLogicView::Open() {
  const auto path = AskOpenPath(this, {.filters = {tr("Logic Files (*.logic)")}, .folder = Folder()});
  if (path) hub_.OpenFile(*path);
}

void CLogicView::Save() {
  const LogicPlot* plot = plots_->Active();
  if (!plot || plots_->IsLiveTab()) return;
  QStringList filters = ListImageEncoderTypes();
  filters << tr("Logic Files (*.logic)") << tr("Excel Files (*.csv)");
  const QString name = ToQString(std::filesystem::path(plot->Name().toStdString()).stem().string());
  const auto path = AskSavePath(this, {.filters = filters, .folder = Folder(), .name = name});
  if (!path) return;
  const std::string extension = LowerExtension(*path);
  if (extension == "logic" || extension == "csv") {
    Export(*path);
  } else {
    SavePicture(*path);
  }
}

void CLogicView::SaveSelectArea() {
  const LogicPlot* plot = plots_->Active();
  if (!plot || !plot->HasSelection()) return;
  const auto [start, end] = plot->GetSelectionTimes();
  const auto path =
      AskSavePath(this, {.filters = {tr("Excel files (*.csv)")}, .title = tr("Save Area"), .folder = Folder()});
  if (path) Export(*path, start, end);
}

bool CLogicView::Export(const std::filesystem::path& path, double start_ps, double end_ps) {
  const LogicMemFileCp* capture = plots_->GetActiveCapture();
  if (!capture) return false;
  LogicExportOptions options;
  if (LowerExtension(path) == "csv") {
    CLogicCsvDataExportDlg dialog(this);
    dialog.exec();  // closed without OK, it exports with what it shows
    options = dialog.Options();
  }
  const LogicExport request{.path = path, .options = options, .start_ps = start_ps, .end_ps = end_ps};
  const bool written = converter_.RunWithProgress(
      [&](ProgressTarget* progress) { return AdvNLogicFileConver::Convert(*capture, request, progress); });
  if (written && hooks_.written) hooks_.written(path);
  return written;
}

bool CLogicView::SavePicture(const std::filesystem::path& path) {
  const LogicPlot* plot = plots_->Active();
  if (!plot) return false;
  return ReportFailure(this, plot->SavePicture(path));
}

}  // namespace korvane::logic
