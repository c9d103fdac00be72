#include "Lumet/views/basic_disp_view.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>

#include "Lumet/app/manager_hub.h"
#include "Lumet/plots/simple_plot.h"
#include "panes/message_box.h"
#include "platform/assertion.h"
#include "platform/paths.h"
#include "shell/application.h"
#include "shell/file_dialogs.h"
#include "shell/plot_commands.h"

namespace korvane::lumet {
namespace {

constexpr int kColorOptionPage = 2;

}  // namespace

CBasicDispView::CBasicDispView(const ViewContext& context, const QString& title) : context_(context) {
  setWindowTitle(title);
}

CSbqViewsMng& CBasicDispView::views() const { return hub().views(); }

void CBasicDispView::Attach(ViewModel& model, SimplePlot& plot, QWidget* column, ViewBinder::Hooks hooks) {
  plot_ = &plot;
  KORVANE_CHECK(plot.LoadCursorIcons({":/Lumet/pointers/open_hand.svg", ":/Lumet/pointers/closed_hand.svg"}));
  column_ = column;
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(4);
  layout->addWidget(plot_, 1);
  layout->addWidget(column_);
  setFocusProxy(plot_);

  binder_.Attach(model, plot, std::move(hooks));
  display_changes_ = views().AddView([this] { plot_->LayoutPlot(); });
  HandlePlotCommands(*this, plot,
                     {.settings = hub().settings(),
                      .is_live = [&hub = hub()] { return hub.IsLive(); },
                      .show_colors = [this] { context_.application.ShowOptions(this, kColorOptionPage); }});
  LayoutControls(!context_.display.panel_hidden);
}

void CBasicDispView::LayoutControls(bool panel_shown) {
  if (column_) column_->setVisible(panel_shown);
  if (plot_) plot_->update();
}

void CBasicDispView::SavePictureOrTable(const std::function<void(const std::filesystem::path&)>& table) {
  const Subscription paused = hub().PauseForNow();
  FileRequest request{.folder = hub().wave_files().GetMainDirectory()};
  const bool with_table = table && plot_->HasTracks();
  if (with_table) request.filters << tr("Excel Files (*.csv)");
  request.filters << tr("Bmp Files (*.bmp)");
  const auto path = AskSavePath(this, request);
  if (!path) return;
  if (HasExtension(*path, "bmp")) {
    binder_.Refresh();
    ReportFailure(this, plot_->SavePicture(*path));
  } else if (with_table) {
    table(*path);
  } else {
    ShowWarning(this, tr("Pictures are saved as \".bmp\" files."));
  }
}

void CBasicDispView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(tr("Color Setting"), this, [this] { context_.application.ShowOptions(this, kColorOptionPage); });
  menu.exec(event->globalPos());
}

}  // namespace korvane::lumet
