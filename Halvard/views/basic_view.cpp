#include "Halvard/views/basic_view.h"

#include <QVBoxLayout>

#include "Halvard/app/manager_hub.h"
#include "panes/file_drops.h"
#include "panes/icons.h"
#include "platform/assertion.h"
#include "shell/application.h"
#include "shell/plot_commands.h"

namespace korvane::halvard {
namespace {

constexpr int kColorOptionPage = 2;

}  // namespace

CSbqBasicView::CSbqBasicView(const ViewContext& context, const QString& title, const QString& icon)
    : context_(context) {
  setWindowTitle(title);
  setWindowIcon(Icon(icon));
  AcceptFileDrops(*this, [&hub = context.hub](const auto& files) { hub.notices().files_dropped.Notify(files); });
}

void CSbqBasicView::Attach(ViewModel& model, ProfessionalPlot& plot) {
  plot_ = &plot;
  KORVANE_CHECK(plot.LoadCursorIcons({":/Halvard/pointers/open_hand.svg", ":/Halvard/pointers/closed_hand.svg"}));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins({});
  layout->addWidget(plot_);
  setFocusProxy(plot_);

  binder_.Attach(model, plot,
                 {.show_readouts = [this] { ShowReadouts(); },
                  .apply_change = [this](const AxisChange& change) { ApplyAxisChange(change); }});
  trace_changes_ = views().OnTracesChanged([this] { UpdateRequests(); });
  display_changes_ = views().AddView([this] { plot_->LayoutPlot(); });
  filter_reloads_ = hub().filters().OnReloaded([this] { RebindFilters(); });

  HandlePlotCommands(*this, plot,
                     {.settings = hub().settings(),
                      .is_live = [&hub = hub()] { return hub.IsLive(); },
                      .show_colors = [this] { context_.application.ShowOptions(this, kColorOptionPage); }});
  Handle(command::kSave,
         [this] { binder_.Save(this, hub().PauseForNow(), table_, hub().wave_files().GetMainDirectory()); });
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

}  // namespace korvane::halvard
