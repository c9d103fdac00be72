#include "Halvard/views/basic_view.h"

#include <QDropEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "Halvard/app/commands.h"
#include "Halvard/app/manager_hub.h"
#include "panes/file_pane.h"
#include "panes/icons.h"
#include "panes/message_box.h"
#include "platform/paths.h"
#include "plot/drawing/picture_file.h"
#include "shell/application.h"
#include "shell/cursor_dialog.h"
#include "shell/file_dialogs.h"

namespace korvane::halvard {
namespace {

constexpr int kColorOptionPage = 2;

}  // namespace

CSbqBasicView::CSbqBasicView(const ViewContext& context, const QString& title, const QString& icon)
    : context_(context) {
  setWindowTitle(title);
  setWindowIcon(Icon(icon));
  setAcceptDrops(true);
}

void CSbqBasicView::Attach(ViewModel& model, ProfessionalPlot& plot) {
  model_ = &model;
  plot_ = &plot;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins({});
  layout->addWidget(plot_);
  setFocusProxy(plot_);

  plot_->SetWaveMng(&model_->store());
  connect(plot_, &ClrMngPlot::GeometryChanged, this, &CSbqBasicView::PublishGeometry);
  PublishGeometry();
  trace_changes_ = views().OnTracesChanged([this] { UpdateRequests(); });
  display_changes_ = views().AddView([this] { plot_->LayoutPlot(); });
  filter_reloads_ = hub().filters().OnReloaded([this] { RebindFilters(); });

  HandlePlotCommands();
  Handle(command::kSave, [this] { Save(); });
  Handle(command::kCursor, [this] { CCursorTrackDlg(hub().settings(), *plot_).exec(); });
  Handle(command::kColorSetting, [this] { context_.application.ShowOptions(this, kColorOptionPage); });
}

void CSbqBasicView::HandlePlotCommands() {
  Handle(
      command::kAreaZoomIn, [this] { plot_->ZoomToSelection(); },
      [this] { return CommandState{.enabled = plot_->HasSelection()}; });
  Handle(
      command::kAreaSelection, [this] { plot_->SetAreaSelection(!plot_->IsAreaSelection()); },
      [this] {
        const bool possible = plot_->CanSelectArea() && !hub().IsLive();
        return CommandState{.enabled = possible, .checked = possible && plot_->IsAreaSelection()};
      });
  Handle(
      command::kMeasureDisplay, [this] { plot_->ShowTable(!plot_->IsTableShown()); },
      [this] { return CommandState{.checked = plot_->IsTableShown()}; });
  HandleDrawStyle(command::kDots, kDrawSamplePoints);
  HandleDrawStyle(command::kVectors, kDrawVectors);
}

void CSbqBasicView::HandleDrawStyle(CommandId command, unsigned style) {
  Handle(
      command, [this, style] { plot_->SetDrawStyle(style); },
      [this, style] {
        return CommandState{.enabled = (plot_->GetDrawStyleMask() & style) != 0,
                            .checked = (plot_->GetDrawStyle() & style) != 0};
      });
}

CSbqViewsMng& CSbqBasicView::views() const { return hub().views(); }

void CSbqBasicView::SetFilterProcess(bool on) {
  filters_.process = on;
  UpdateRequests();
}

void CSbqBasicView::SetChannelFilter(WaveTrace trace, SharedFilter filter) {
  filters_.chosen[trace] = std::move(filter);
  UpdateRequests();
}

void CSbqBasicView::RebindFilters() {
  for (SharedFilter& filter : filters_.chosen) {
    if (filter) filter = hub().filters().FindFilter(filter->GetPath());
  }
  UpdateRequests();
}

FilteredSource CSbqBasicView::SourceOf(WaveTrace trace) const {
  const bool filtered = filters_.process && trace != WaveTrace::kRef;
  return {views().KeyOf(trace), filtered ? filters_.chosen[trace] : nullptr};
}

std::function<void()> CSbqBasicView::RefreshRequest() {
  return [&refresh = refresh_] { refresh.Request(); };
}

void CSbqBasicView::Refresh() {
  if (const auto changes = model_->TakeAxisChanges(); !changes.empty()) {
    {
      // The model has made all of them already, and must not be set back to a state in between.
      const QScopedValueRollback applying(applying_axis_changes_, true);
      for (const AxisChange& change : changes) ApplyAxisChange(change);
    }
    PublishGeometry();
  }
  ShowReadouts();
  plot_->ShowNewData();
}

void CSbqBasicView::ApplyAxisChange(const AxisChange& change) {
  if (const auto* value = std::get_if<ValueAxisFit>(&change)) plot_->FitAxisToRange(value->trace, value->range);
  if (const auto* time = std::get_if<TimeAxisFit>(&change)) plot_->SetTimeAxisRange(time->range, time->fit);
}

void CSbqBasicView::PublishGeometry() {
  if (!applying_axis_changes_) model_->SetGeometry(plot_->Geometry());
}

void CSbqBasicView::Save() {
  const Subscription pause = hub().PauseForNow();
  FileRequest request{.filters = ListImageEncoderTypes(), .folder = hub().wave_files().GetMainDirectory()};
  if (table_.write && !model_->store().IsEmpty()) request.filters << tr("Excel Files (*.csv)");
  const auto path = AskSavePath(this, request);
  if (!path) return;

  if (!HasExtension(*path, "csv")) {
    Refresh();
    ReportFailure(this, plot_->SavePicture(*path));
  } else if (model_->store().IsEmpty()) {
    ShowWarning(this, tr("There is no wave to save."));
  } else {
    table_.write(*path);
  }
}

void CSbqBasicView::dragEnterEvent(QDragEnterEvent* event) {
  if (LocalFiles(event->mimeData()).empty()) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CSbqBasicView::dropEvent(QDropEvent* event) {
  // Later, so that a message about a file does not hold up the program that it was dragged from.
  PostToUi(this, [this, files = LocalFiles(event->mimeData())] { hub().notices().files_dropped.Notify(files); });
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace korvane::halvard
