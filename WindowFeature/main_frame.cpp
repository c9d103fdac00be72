#include "WindowFeature/main_frame.h"

#include <QMenuBar>
#include <QToolBar>

#include "WindowFeature/window_view.h"

namespace korvane::window {
using namespace command;

CMainFrame::CMainFrame(Application& application, PlotClrMng& colors) : MainWindow(application) {
  setCentralWidget(new CWindowView(colors));
  SetDocumentTitle(tr("Window Feature View"));

  AddCommand({kSavePlot, tr("Save"), "save", tr("Save the plot that has the focus as a picture"), QKeySequence::Save});
  AddCommand({kVectorStyle, tr("Vectors"), "vectors", tr("Draw lines in the plot that has the focus")});
  AddCommand({kDotStyle, tr("Dots"), "dots", tr("Draw single values in the plot that has the focus")});
  QToolBar* toolbar = AddToolBar(tr("Standard"), {kSavePlot, kSeparator, kAbout});
  AddLockIndicators();

  Fill(menuBar()->addMenu(tr("File(&F)")), {kSavePlot, kExit});
  QMenu* view = menuBar()->addMenu(tr("View(&V)"));
  view->addMenu(tr("&Toolbars"))
      ->addAction(AddToggle({"standard_bar", tr("Standard"), {}, tr("Show or hide the toolbar")}, toolbar));
  Fill(view, {kStatusBar});
  Fill(menuBar()->addMenu(tr("Display(&D)"))->addMenu(tr("Type")), {kVectorStyle, kDotStyle});
  FillSkinMenu(menuBar()->addMenu(tr("Skin(&S)")));
  Fill(menuBar()->addMenu(tr("Help(&H)")), {kAbout, kUpdate});
}

}  // namespace korvane::window
