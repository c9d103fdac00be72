#include "Halvard/app/main_frame.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "Halvard/app/commands.h"
#include "Halvard/app/halvard_app.h"
#include "Halvard/panes/analysis/analysis_pane.h"
#include "Halvard/panes/files/filter_file_pane.h"
#include "Halvard/panes/files/wave_file_pane.h"
#include "Halvard/panes/source/source_pane.h"
#include "Halvard/panes/voltmeter.h"
#include "Halvard/views/correlation_view.h"
#include "Halvard/views/lissajous_view.h"
#include "Halvard/views/spectrum_view.h"
#include "Halvard/views/waveform_view.h"
#include "panes/controls/toolbar_parts.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "scopeui/generator_dialog.h"
#include "scopeui/measure_sheet.h"
#include "scopeui/reference_dialog.h"
#include "scopeui/scope_status.h"
#include "shell/help.h"
#include "shell/window_toggle.h"

namespace korvane::halvard {
using namespace command;

CMainFrame::CMainFrame(CHalvardApp& app)
    : MdiMainWindow(app),
      app_(app),
      hub_(app.Hub()),
      capture_(hub_.recorder(), app.GetSettings(), this),
      play_back_(
          hub_, [&hub = hub_](const std::filesystem::path& file) { return hub.OpenFile(file, false); }, this) {
  for (const CommandInfo& info : CommandTable()) AddCommand(info);
  RegisterViews();
  CreateMenus();
  CreateToolBars();
  CreatePanes();
  HandleCaptureCommands();
  HandleDialogCommands();
  auto [status, source_changes] = MakeScopeBoardStatus(app.Devices(), hub_);
  SetStatusPane(status);
  board_selections_ = std::move(source_changes);
}

CMainFrame::~CMainFrame() { DeleteViews(); }

void CMainFrame::RegisterViews() {
  const ViewContext context{app_, hub_, app_.Colors()};
  const std::pair<CommandId, std::function<QWidget*()>> kinds[] = {
      {kWaveView, [context] { return new CSbqBoxingView(context); }},
      {kLissajousView, [context] { return new CSbqLisaruView(context); }},
      {kSpectrumView, [context] { return new CSbqFenxiView(context); }},
      {kCorrelationView, [context] { return new CSbqCorrelationView(context); }}};
  for (const auto& [kind, create] : kinds) {
    RegisterViewKind(ToQString(kind), create);
    Handle(kind, [this, name = ToQString(kind)] { OpenView(name); });
  }
  connect(this, &MdiMainWindow::ActiveViewChanged, this, [this](const QWidget* active) {
    for (CSbqBasicView* view : Views<CSbqBasicView>()) view->SetActive(view == active);
  });
  // A click that brings a window to the front is not also meant for its plot.
  connect(this, &MdiMainWindow::ViewActivatedByPress, this, [](QWidget* view) {
    if (auto* analysis = qobject_cast<CSbqBasicView*>(view)) analysis->plot().IgnorePressUnderWay();
  });
}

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
  QMenu* capture = menuBar()->addMenu(tr("Capture(&C)"));
  Fill(capture, {kCapture});
  capture_.FillCountMenu(capture->addMenu(tr("Capture Num")));
  Fill(capture, {kPlayBack, kSeparator, kHistoryFirst, kHistoryPrevious, kHistoryNext, kHistoryLast});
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
  capture->insertWidget(Action(kPlayBack), capture_.CountList());
  QToolBar* history = AddToolBar(tr("History"), {kHistoryFirst, kHistoryPrevious, kSeparator});
  history_label_ = new CToolbarLabel("  0/0  ");
  history_label_->setObjectName("history_position");
  history_label_->setAlignment(Qt::AlignCenter);
  history_label_->setMinimumWidth(fontMetrics().horizontalAdvance("32/32"));
  history->addWidget(history_label_);
  Fill(history, {kSeparator, kHistoryNext, kHistoryLast});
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

void CMainFrame::HandleCaptureCommands() {
  capture_.HandleIn(*this);
  play_back_.HandleIn(*this);

  const std::pair<CommandId, void (WaveHistoryMng::*)()> steps[] = {{kHistoryFirst, &WaveHistoryMng::First},
                                                                    {kHistoryPrevious, &WaveHistoryMng::Previous},
                                                                    {kHistoryNext, &WaveHistoryMng::Next},
                                                                    {kHistoryLast, &WaveHistoryMng::Last}};
  for (const auto& [id, step] : steps) {
    Handle(id, std::bind_front(step, &hub_.history()), [this] { return CommandState{!hub_.IsLive()}; });
  }
  history_changes_ = hub_.history().OnPositionChanged([this] { show_history_position_.Request(); });
  AddPauseKey(*this, hub_);
}

void CMainFrame::HandleDialogCommands() {
  Handle(kMeasure, [this] { CMeasuresPropertySheet(hub_.views(), this).exec(); });
  Handle(kReference, [this] {
    if (reference_dialog_ == nullptr) reference_dialog_ = new RefWaveSettingDlg(hub_.views(), hub_.wave_files(), this);
    reference_dialog_->show();
  });
  HandleWindowToggle(*this, kGenerator, [this] { return new CHsfDialog(app_.Generator(), this); });
}

void CMainFrame::ShowHistoryPosition() {
  const auto [position, count] = hub_.history().GetPosition();
  history_label_->setText(QString("%1/%2").arg(position).arg(count));
}

void CMainFrame::StartWindowProgram() {
  if (const std::error_code error = StartProgram("window")) {
    ShowWarning(this, QString("%1 (%2)\n").arg(tr("Start Window Feature Failed!")).arg(error.value()));
  }
}

void CMainFrame::CreatePanes() {
  AddPane(new CSbqPropertyCtrl(hub_),
          {"source_pane", tr("Properties Set"), {}, tr("Show or hide the settings of the source")});
  AddPane(new CSbqFengxiPropertyCtrl(*this),
          {"analysis_pane", tr("Waveform Process"), {}, tr("Show or hide the settings of the active window")});
  AddPane(new CSbqFilterFileProperty(hub_.filter_files(), hub_.filters()),
          {"filter_pane", tr("Filter"), {}, tr("Show or hide the filter files")});
  AddPane(new CSbqFileProperty(hub_), {"wave_file_pane", tr("Data Record"), {}, tr("Show or hide the wave files")});

  auto* voltmeter = new CSbqVoltageInfoBar(hub_.calculation(), this);
  addDockWidget(Qt::LeftDockWidgetArea, voltmeter);  // so that it is part of the saved layout
  // It floats also when the main window's list of panes shows it.
  voltmeter->setFloating(true);
  voltmeter->hide();
  Handle(
      kVoltmeter, [voltmeter] { voltmeter->Toggle(); },
      [voltmeter] { return CommandState{.checked = voltmeter->isVisible()}; });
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
  auto* voltmeter = findChild<CSbqVoltageInfoBar*>();
  if (!voltmeter->isFloating()) voltmeter->setFloating(true);  // in a layout from an earlier version
  if (RestoreViews()) return;
  constexpr double kSpectrumShare = 0.38;  // the waveform window has its readings to show besides
  PlaceView(OpenView(ToQString(kSpectrumView)), {0, 0, 1, kSpectrumShare});
  PlaceView(OpenView(ToQString(kWaveView)), {0, kSpectrumShare, 1, 1 - kSpectrumShare});
}

void CMainFrame::SaveLayout() {
  MdiMainWindow::SaveLayout();
  SaveViews();
}

void CMainFrame::OnClose() {
  history_label_->setText("  0/0  ");
  hub_.Close();
}

}  // namespace korvane::halvard
