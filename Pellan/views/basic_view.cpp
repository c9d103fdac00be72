#include "Pellan/views/basic_view.h"

#include <QBoxLayout>

#include "Pellan/commands.h"
#include "Pellan/views/curve.h"
#include "panes/message_box.h"
#include "shell/busy_dialog.h"

namespace korvane::pellan {

CCurBasicView::CCurBasicView(const QString& title, std::unique_ptr<ProfessionalPlot> plot, PlotUnitType unit)
    : trace_name_(title.toStdString()), plot_(std::move(plot)) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins({});
  layout->addWidget(plot_.get());
  setFocusProxy(plot_.get());
  AttachTrace(*plot_, store_, title, unit);

  HandleCursors(command::kCursorsOff, CursorMode::kOff, true);
  HandleCursors(command::kTimeCursors, CursorMode::kTime, plot_->HasTimeCursors());
  HandleCursors(command::kValueCursors, CursorMode::kValue, plot_->HasValueCursors());
  HandleCursors(command::kTrackCursors, CursorMode::kTrack, plot_->HasTrackCursors());
}

void CCurBasicView::HandleCursors(CommandId id, CursorMode mode, bool offered) {
  const auto is_on = [this, mode] { return plot_->cursors().mode() == mode; };
  Handle(
      id, [this, mode, is_on] { plot_->ShowCursors(is_on() ? CursorMode::kOff : mode); },
      [offered, is_on] { return CommandState{.enabled = offered, .checked = is_on()}; });
}

void CCurBasicView::RefreshFromFilter(std::span<CCurBasicView* const> views, const CBasicFilter& filter) {
  if (views.empty()) return;
  std::vector<Result<Extent>> extents;
  RunWithProgress(views.front(), tr("Calculating the responses of the filter..."), [&] {
    for (CCurBasicView* view : views) extents.push_back(view->WriteTrace(filter, view->store_));
  });
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (ReportFailure(views[i], extents[i].GetStatus())) views[i]->ShowExtent(*extents[i]);
    views[i]->plot_->update();
  }
}

}  // namespace korvane::pellan
