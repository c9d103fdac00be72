#include "SweepGenerator/app/main_frame.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>

#include "SweepGenerator/app/sweep_app.h"
#include "SweepGenerator/panes/sweep_pane.h"
#include "SweepGenerator/views/sweep_view.h"
#include "boardui/board_status.h"
#include "shell/plot_commands.h"

namespace korvane::sweep {
using namespace command;

CMainFrame::CMainFrame(CSweepGeneratorApp& app)
    : MainWindow(app),
      app_(app),
      view_(new CSweepGeneratorView(app.Hub(), app.GetSettings(), app.Colors(), app.Converter())),
      pane_(new CSweepGeneratorPropertyCtrl(app.Hub(), *view_)) {
  for (CommandInfo info : PlotCommandTable()) {
    if (info.id == kSave) info.text = tr("&Save");
    if (info.id == kSave || info.id == kCursor || info.id == kVectors || info.id == kDots) AddCommand(info);
  }
  setCentralWidget(view_);
  SetDocumentTitle(tr("Frequency Characteristic"));

  pane_->setObjectName("sweep_pane");
  addDockWidget(Qt::LeftDockWidgetArea, pane_);
  CreateMenus();
  CreateToolBars();
  panes_menu_->addAction(
      AddToggle({"sweep_pane", tr("Properties Set"), {}, tr("Show or hide the sweep's settings")}, pane_));
  SetStatusPane(new BoardStatus(app.Devices(), {.usable = [](const BasicDev& board) {
                                  return SweepUsbWaveTamr::IsSweepModel(board.GetDisplayName());
                                }}));
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateMenus() {
  Fill(menuBar()->addMenu(tr("&File")), {kSave, kSeparator, kExit});
  QMenu* view = menuBar()->addMenu(tr("&View"));
  panes_menu_ = view->addMenu(tr("&Properties Views"));
  toolbars_menu_ = view->addMenu(tr("&Toolbars"));
  Fill(view, {kStatusBar});
  Fill(menuBar()->addMenu(tr("&Display"))->addMenu(tr("Type")), {kVectors, kDots});
  Fill(menuBar()->addMenu(tr("&Tools")), {kCursor});
  FillSkinMenu(menuBar()->addMenu(tr("&Skin")));
  Fill(menuBar()->addMenu(tr("&Help")), {kAbout, kUserGuide, kUpdate});
}

void CMainFrame::CreateToolBars() {
  QToolBar* standard = AddToolBar(tr("Standard"), {kSave, kSeparator, kAbout});
  QToolBar* tracking = AddToolBar(tr("Tracking/Selection"), {kCursor, kSeparator, kVectors, kDots});
  toolbars_menu_->addAction(AddToggle({"standard_bar", tr("Standard"), {}, tr("Show or hide this toolbar")}, standard));
  toolbars_menu_->addAction(
      AddToggle({"tracking_bar", tr("Tracking/Selection"), {}, tr("Show or hide this toolbar")}, tracking));
}

void CMainFrame::OnClose() {
  // The board stops with the sweep; its end is reported to nobody.
  app_.Hub().Stop();
}

}  // namespace korvane::sweep
