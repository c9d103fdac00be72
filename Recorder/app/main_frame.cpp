#include "Recorder/app/main_frame.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>

#include "Recorder/app/commands.h"
#include "Recorder/app/recorder_app.h"
#include "Recorder/panes/file_pane.h"
#include "Recorder/panes/property_pane.h"
#include "Recorder/views/record_view.h"
#include "boardui/board_status.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"

namespace korvane::recorder {
using namespace command;
namespace {

constexpr int kColorOptionPage = 1;

}  // namespace

CMainFrame::CMainFrame(CRecorderApp& app)
    : MainWindow(app), app_(app), show_growth_([this] {
        std::string path;
        {
          const std::lock_guard lock(growing_mutex_);
          path = growing_;
        }
        view_->OnRecordGrew(path);
      }) {
  for (const CommandInfo& info : CommandTable()) AddCommand(info);
  view_ = new CJlyMultView(
      app.Centre(), app.Colors(), app.Converter(), app.GetSettings(),
      {.show_colors = [this] { app_.ShowOptions(this, kColorOptionPage); },
       .file_written = [this](const std::filesystem::path& /*path*/) { file_pane_->RequestRescan(); },
       .files_dropped =
           [this](const std::vector<std::filesystem::path>& paths) { file_pane_->ListAndLoadFiles(paths); }},
      this);
  setCentralWidget(view_);
  SetDocumentTitle(tr("Data Recorder"));
  CreateMenus();
  CreateToolBars();
  CreatePanes();
  auto* status = new BoardStatus(app.Devices(), {.usable = [](const BasicDev& board) { return HasRecorder(board); },
                                                 .board_in_use =
                                                     [this] {
                                                       const BasicJlyUsbWave* source = app_.Centre().source();
                                                       return source ? source->GetDevDisplayName() : std::string();
                                                     }});
  SetStatusPane(status);
  connect(property_pane_, &CJlyPropertyCtrl::BoardChanged, status, &BoardStatus::BoardInUseChanged);
  HandleRecordNotices();
}

CMainFrame::~CMainFrame() { app_.Centre().SetNotices({}); }

void CMainFrame::HandleRecordNotices() {
  app_.Centre().SetNotices({.started =
                                [this](const std::string& path, const std::vector<int>& channels) {
                                  PostToUi(this, [this, path, channels] { view_->OnRecordStarted(path, channels); });
                                },
                            .grew =
                                [this](const std::string& path) {
                                  {
                                    const std::lock_guard lock(growing_mutex_);
                                    growing_ = path;
                                  }
                                  show_growth_.Request();
                                },
                            .ended =
                                [this](const std::string& path, const std::string& message) {
                                  PostToUi(this, [this, path, message] { OnRecordEnded(path, message); });
                                }});
}

void CMainFrame::OnRecordEnded(const std::string& path, const std::string& message) {
  view_->OnRecordGrew(path);
  view_->OnRecordEnded(path);
  property_pane_->OnRecordEnded();
  // A recording that ends while the window closes needs no warning that would hold up the end of the program.
  if (!message.empty() && IsOpen()) ShowWarning(this, PathText(path) + "\n" + ToQString(message));
}

void CMainFrame::CreateMenus() {
  QMenu* file = menuBar()->addMenu(tr("File(&F)"));
  Fill(file, {kOpen, kSave, kSaveSelectArea, kSeparator, kExit});

  QMenu* view = menuBar()->addMenu(tr("View(&V)"));
  panes_menu_ = view->addMenu(tr("&Properties Views"));
  toolbars_menu_ = view->addMenu(tr("&Toolbars"));
  Fill(view, {kStatusBar, kSeparator});
  Fill(view->addMenu(tr("&Display"))->addMenu(tr("Type")), {kVectors, kDots});
  Fill(view, {kColorSetting});

  Fill(menuBar()->addMenu(tr("Tools(&T)")), {kCursor, kAreaSelection, kAreaZoomIn});
  Fill(menuBar()->addMenu(tr("Option(&O)")), {kOption});
  FillSkinMenu(menuBar()->addMenu(tr("Skin(&S)")));
  Fill(menuBar()->addMenu(tr("Help(&H)")), {kAbout, kUserGuide, kUpdate});
}

void CMainFrame::CreateToolBars() {
  QToolBar* standard = AddToolBar(tr("Standard"), {kOpen, kSave, kSeparator, kAbout});
  QToolBar* assist =
      AddToolBar(tr("Tracking/Selection"),
                 {kCursor, kSeparator, kVectors, kDots, kSeparator, kColorSetting, kSeparator, kWaveContrast,
                  kAutoLayers, kSynchronizedTimeline, kSeparator, kAreaSelection, kAreaZoomIn});
  toolbars_menu_->addAction(AddToggle({"standard_bar", tr("Standard"), {}, tr("Show or hide this toolbar")}, standard));
  toolbars_menu_->addAction(AddToggle({"assist_bar", tr("Assist"), {}, tr("Show or hide this toolbar")}, assist));
}

void CMainFrame::CreatePanes() {
  property_pane_ = new CJlyPropertyCtrl(app_.Centre(), *view_, this);
  file_pane_ = new CJlyFileProperty(app_.Centre(), *view_, this);
  for (QDockWidget* pane : {static_cast<QDockWidget*>(property_pane_), static_cast<QDockWidget*>(file_pane_)}) {
    pane->setObjectName(pane->windowTitle());
    addDockWidget(Qt::RightDockWidgetArea, pane);
  }
  tabifyDockWidget(property_pane_, file_pane_);
  property_pane_->raise();
  panes_menu_->addAction(
      AddToggle({"property_pane", tr("Properties Set"), {}, tr("Show or hide the board's settings")}, property_pane_));
  panes_menu_->addAction(
      AddToggle({"file_pane", tr("Data Generate"), {}, tr("Show or hide the recordings")}, file_pane_));
}

void CMainFrame::OnClose() { app_.Centre().StopRecord(); }

}  // namespace korvane::recorder
