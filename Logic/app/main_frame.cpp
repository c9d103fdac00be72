#include "Logic/app/main_frame.h"

#include <QComboBox>
#include <QMenuBar>
#include <QToolBar>

#include "Logic/app/commands.h"
#include "Logic/app/logic_app.h"
#include "Logic/panes/capture_pane.h"
#include "Logic/panes/logic_file_pane.h"
#include "Logic/view/logic_view.h"
#include "boardui/board_status.h"

namespace korvane::logic {
using namespace command;

CMainFrame::CMainFrame(CLogicApp& app) : MainWindow(app), app_(app), view_(new CLogicView(app.Hub(), app.Converter())) {
  for (const CommandInfo& info : CommandTable()) AddCommand(info);
  setCentralWidget(view_);
  SetDocumentTitle(tr("Logic Analyzer"));
  CreatePanes();
  CreateToolBars();
  CreateMenus();

  auto* status = new BoardStatus(
      app.Devices(),
      {.usable = [](const BasicDev& board) { return board.HasCapability(BoardPart::kLogic); },
       .board_in_use = [&hub =
                            app.Hub()] { return hub.source() ? hub.source()->GetDevDisplayName() : std::string(); }});
  status->setObjectName("board_status");
  SetStatusPane(status);
  connect(&app.Hub(), &LogicMngCenter::SourceChanged, status, &BoardStatus::BoardInUseChanged);

  view_->SetHooks({.written = [this](const std::filesystem::path& /*path*/) { file_pane_->RequestRescan(); },
                   .dropped = [this](const auto& paths) { file_pane_->ListAndLoadFiles(paths); }});
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreatePanes() {
  capture_pane_ = new CLogicPropertyCtrl(app_.Hub(), app_.Devices());
  file_pane_ = new CLogicFileProperty(app_.Hub());
  addDockWidget(Qt::LeftDockWidgetArea, capture_pane_);
  addDockWidget(Qt::LeftDockWidgetArea, file_pane_);
  tabifyDockWidget(capture_pane_, file_pane_);
  capture_pane_->raise();
  AddToggle({kCapturePane, tr("Properties Set"), {}, tr("Show or hide the capture settings")}, capture_pane_);
  AddToggle({kFilePane, tr("Data Generate"), {}, tr("Show or hide the logic files")}, file_pane_);
}

void CMainFrame::CreateToolBars() {
  QToolBar* standard = AddToolBar(tr("Standard Toolbar"), {kOpen, kSave, kSeparator, kAbout});
  QToolBar* zoom = AddToolBar(tr("Zoom/Move"), {kZoomIn, kZoomOut, kMoveLater, kMoveEarlier});
  QToolBar* tracking = AddToolBar(tr("Tracking/Selection"), {kDragMeasure, kValueCursor});
  format_list_ = new QComboBox;
  format_list_->setObjectName("value_format");
  format_list_->setToolTip(tr("How the value cursor shows the channels"));
  format_list_->addItem(tr("Bin(Binary)"), 0);
  format_list_->addItem(tr("Dec(Decimal)"), 2);
  format_list_->addItem(tr("Hex(Hexadecimal)"), 4);
  format_list_->setCurrentIndex(2);
  format_list_->setMinimumContentsLength(static_cast<int>(tr("Hex(Hexadecimal)").size()));
  format_list_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  tracking->addWidget(format_list_);
  Fill(tracking, {kSeparator, kAreaSelection});
  connect(format_list_, &QComboBox::activated, this,
          [this](int index) { view_->SetValueFormat(format_list_->itemData(index).toInt()); });

  AddToggle({kStandardBar, tr("Standard"), {}, tr("Show or hide this toolbar")}, standard);
  AddToggle({kZoomBar, tr("Zoom/Move"), {}, tr("Show or hide this toolbar")}, zoom);
  AddToggle({kTrackingBar, tr("Tracking/Selection"), {}, tr("Show or hide this toolbar")}, tracking);
}

void CMainFrame::CreateMenus() {
  Fill(menuBar()->addMenu(tr("File(&F)")), {kOpen, kSave, kSaveSelectArea, kSeparator, kExit});
  Fill(menuBar()->addMenu(tr("View(&V)")),
       {kCapturePane, kFilePane, kSeparator, kStandardBar, kZoomBar, kTrackingBar, kStatusBar});
  Fill(menuBar()->addMenu(tr("Tools(&T)")), {kAreaSelection, kSeparator, kZoomIn, kZoomOut, kMoveLater, kMoveEarlier,
                                             kSeparator, kDragMeasure, kValueCursor});
  Fill(menuBar()->addMenu(tr("Option(&O)")), {kOption});
  FillSkinMenu(menuBar()->addMenu(tr("Skin(&S)")));
  Fill(menuBar()->addMenu(tr("Help(&H)")), {kAbout, kUserGuide, kUpdate});

  auto* popup = new QMenu(tr("logic popup"), this);
  popup->setObjectName("plot_menu");
  Fill(popup,
       {kZoomIn, kZoomOut, kMoveLater, kMoveEarlier, kSeparator, kAreaSelection, kSaveSelectArea, kSeparator, kSave});
  view_->SetContextMenu(popup);
}

}  // namespace korvane::logic
