#include "Halvard/app/main_frame.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "Halvard/app/commands.h"
#include "Halvard/app/halvard_app.h"
#include "panes/qt_text.h"

namespace korvane::halvard {
using namespace command;

CMainFrame::CMainFrame(CHalvardApp& app) : MdiMainWindow(app), app_(app) {
  for (const CommandInfo& info : CommandTable()) AddCommand(info);
  for (const CommandId kind : {kWaveView, kLissajousView, kSpectrumView, kCorrelationView}) {
    Handle(kind, [this, kind] { OpenView(ToQString(kind)); });
  }
  CreateMenus();
  CreateToolBars();
}

CMainFrame::~CMainFrame() { DeleteViews(); }

void CMainFrame::CreateMenus() {
  QMenu* file = menuBar()->addMenu(tr("File(&F)"));
  Fill(file->addMenu(tr("&New")), {kWaveView, kLissajousView, kSpectrumView, kCorrelationView});
  Fill(file, {kOpen, kSave, kSaveSelectArea, kSeparator, kExit});

  QMenu* view = menuBar()->addMenu(tr("View(&V)"));
  panes_menu_ = view->addMenu(tr("&Properties Views"));
  toolbars_menu_ = view->addMenu(tr("&Toolbars"));
  Fill(view, {kStatusBar, kSeparator});
  Fill(view->addMenu(tr("&Display"))->addMenu(tr("Type")), {kVectors, kDots});
  Fill(view, {kMeasureDisplay, kColorSetting});

  Fill(menuBar()->addMenu(tr("Tools(&T)")), {kCursor, kAreaSelection, kAreaZoomIn, kSeparator, kMeasure, kReference,
                                             kPassFailItem, kSeparator, kVoltmeter, kGenerator});
  Fill(menuBar()->addMenu(tr("Capture(&C)")),
       {kCapture, kPlayBack, kSeparator, kHistoryFirst, kHistoryPrevious, kHistoryNext, kHistoryLast});
  Fill(menuBar()->addMenu(tr("Option(&O)")), {kOption});
  FillWindowMenu(menuBar()->addMenu(tr("Window(&W)")));
  FillSkinMenu(menuBar()->addMenu(tr("Skin(&S)")));
  Fill(menuBar()->addMenu(tr("Help(&H)")), {kAbout, kUserGuide, kUpdate});
}

void CMainFrame::CreateToolBars() {
  const auto label = [this](QToolBar* bar, CommandId id, const QString& text, Qt::ToolButtonStyle style) {
    Action(id)->setIconText(text);
    static_cast<QToolButton*>(bar->widgetForAction(Action(id)))->setToolButtonStyle(style);
  };
  const auto toggle = [this](QToolBar* bar, CommandId id, const QString& text) {
    toolbars_menu_->addAction(AddToggle({id, text, {}, tr("Show or hide this toolbar")}, bar));
  };

  QToolBar* standard = AddToolBar(tr("Standard Toolbar"), {kOpen, kSave, kSeparator, kOption, kSeparator, kAbout});
  QToolBar* assist = AddToolBar(tr("Tracking/Selection"), {kReference, kSeparator, kCursor, kAreaSelection, kAreaZoomIn,
                                                           kSeparator, kMeasure, kMeasureDisplay, kSeparator, kVectors,
                                                           kDots, kSeparator, kColorSetting, kSeparator, kOption});
  QToolBar* capture = AddToolBar(tr("Capture"), {kCapture, kPlayBack, kSeparator, kPassFail});
  AddToolBar(tr("History"), {kHistoryFirst, kHistoryPrevious, kSeparator, kSeparator, kHistoryNext, kHistoryLast});
  QToolBar* layout = AddToolBar(tr("Window Layout"), {kCascade, kTileHorizontally, kTileVertically, kArrangeIcons});
  QToolBar* meter = AddToolBar(tr("Meter"), {kVoltmeter});
  QToolBar* generator = AddToolBar(tr("DDS"), {kGenerator});

  label(assist, kReference, tr("Reference"), Qt::ToolButtonTextOnly);
  label(capture, kCapture, tr("Capture"), Qt::ToolButtonTextOnly);
  label(capture, kPlayBack, tr("Play"), Qt::ToolButtonTextOnly);
  label(generator, kGenerator, tr("DDS"), Qt::ToolButtonTextBesideIcon);

  toggle(standard, "standard_bar", tr("Standard"));
  toggle(assist, "assist_bar", tr("Assist"));
  toggle(capture, "capture_bar", tr("Capture"));
  toggle(layout, "layout_bar", tr("Arrange Window"));
  toggle(meter, "meter_bar", tr("Meter"));
  toggle(generator, "generator_bar", tr("DDS"));
}

void CMainFrame::AddPane(QDockWidget* pane, const CommandInfo& toggle) {
  pane->setObjectName(pane->windowTitle());
  addDockWidget(Qt::RightDockWidgetArea, pane);
  panes_menu_->addAction(AddToggle(toggle, pane));
  if (first_pane_ == nullptr) {
    first_pane_ = pane;
  } else {
    tabifyDockWidget(first_pane_, pane);
    first_pane_->raise();
  }
}

void CMainFrame::RestoreLayout() {
  MdiMainWindow::RestoreLayout();
  if (RestoreViews()) return;
  OpenView(ToQString(kSpectrumView));
  OpenView(ToQString(kWaveView));
  Tile(Qt::Horizontal);
}

void CMainFrame::SaveLayout() {
  MdiMainWindow::SaveLayout();
  SaveViews();
}

}  // namespace korvane::halvard
