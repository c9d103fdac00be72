#include "scopeui/views/view_binder.h"

#include <QScopedValueRollback>

#include "panes/message_box.h"
#include "platform/paths.h"
#include "plot/base/clr_mng_plot.h"
#include "plot/drawing/picture_file.h"
#include "shell/file_dialogs.h"

namespace korvane {

void ApplyAxisChange(ClrMngPlot& plot, const AxisChange& change) {
  if (const auto* value = std::get_if<ValueAxisFit>(&change)) plot.FitAxisToRange(value->trace, value->range);
  if (const auto* scale = std::get_if<ValueScaleFit>(&change)) {
    plot.SetAxisScaleForFraction(scale->trace, scale->per_division, scale->zero_fraction);
  }
  if (const auto* time = std::get_if<TimeAxisFit>(&change)) plot.SetTimeAxisRange(time->range, time->fit);
}

std::function<void()> ViewBinder::RefreshRequest() {
  return [&refresh = refresh_] { refresh.Request(); };
}

void ViewBinder::Attach(ViewModel& model, ClrMngPlot& plot, Hooks hooks) {
  model_ = &model;
  plot_ = &plot;
  hooks_ = std::move(hooks);
  if (!hooks_.apply_change) hooks_.apply_change = [&plot](const AxisChange& change) { ApplyAxisChange(plot, change); };
  plot.SetWaveMng(&model.store());
  connect(&plot, &ClrMngPlot::GeometryChanged, this, &ViewBinder::PublishGeometry);
  PublishGeometry();
}

void ViewBinder::Refresh() {
  if (const auto changes = model_->TakeAxisChanges(); !changes.empty()) {
    {
      // The model has made all of them already, and must not be set back to a state in between.
      const QScopedValueRollback applying(applying_axis_changes_, true);
      for (const AxisChange& change : changes) hooks_.apply_change(change);
    }
    PublishGeometry();
  }
  if (hooks_.show_readouts) hooks_.show_readouts();
  // In this turn of the event loop, so that all the views that a frame changed go to the screen in one repaint.
  plot_->DrawNewData();
}

void ViewBinder::PublishGeometry() {
  if (!applying_axis_changes_) model_->SetGeometry(plot_->Geometry());
}

void ViewBinder::Save(QWidget* parent, Subscription pause, const TableExport& table,
                      const std::filesystem::path& folder) {
  const Subscription paused = std::move(pause);
  FileRequest request{.filters = ListImageEncoderTypes(), .folder = folder};
  if (table.write && !model_->store().IsEmpty()) request.filters << tr("Excel Files (*.csv)");
  const auto path = AskSavePath(parent, request);
  if (!path) return;

  if (!HasExtension(*path, "csv")) {
    Refresh();
    ReportFailure(parent, plot_->SavePicture(*path));
  } else if (model_->store().IsEmpty()) {
    ShowWarning(parent, tr("There is no wave to save."));
  } else {
    table.write(*path);
  }
}

}  // namespace korvane
