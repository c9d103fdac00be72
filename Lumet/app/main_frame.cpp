#include "Lumet/app/main_frame.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "Lumet/app/commands.h"
#include "Lumet/app/lumet_app.h"
#include "Lumet/views/lisaru_disp_view.h"
#include "Lumet/views/osc_commands.h"
#include "Lumet/views/osc_disp_view.h"
#include "Lumet/views/spectrum_disp_view.h"
#include "Lumet/views/view_menus.h"
#include "panes/ui_thread.h"
#include "scopeui/generator_dialog.h"
#include "scopeui/measure_sheet.h"
#include "scopeui/scope_status.h"

namespace korvane::lumet {
using namespace command;

CMainFrame::CMainFrame(CLumetApp& app)
    : MdiMainWindow(app, ViewLayout::kTabs),
      app_(app),
      hub_(app.Hub()),
      capture_(hub_.recorder(), app.GetSettings(), this),
      play_back_(
          hub_, [&hub = hub_](const std::filesystem::path& file) { return hub.OpenFile(file, false); }, this),
      binder_(hub_, [this](std::function<void()> task) { PostToUi(this, std::move(task)); }) {
  for (const CommandInfo& info : CommandTable()) AddCommand(info);
  for (const CommandInfo& info : OscilloscopeCommandTable()) AddCommand(info);
  for (const CommandInfo& info : SpectrumCommandTable()) AddCommand(info);
  for (const CommandInfo& info : LissajousCommandTable()) AddCommand(info);
  RegisterViews();
  HandleFrameCommands();
  CreateGeneratorPane();
  CreateMenus();
  CreateToolBars();
  auto [status, source_changes] = MakeScopeBoardStatus(app.Devices(), hub_);
  SetStatusPane(status);
  board_selections_ = std::move(source_changes);
}

CMainFrame::~CMainFrame() { DeleteViews(); }

void CMainFrame::RegisterViews() {
  const ViewContext context{app_, hub_, app_.Colors(), display_};
  RegisterViewKind(kOscilloscopeKind, [context] { return new COscDispView(context); });
  RegisterViewKind(kSpectrumKind, [context] { return new CSpectrumDispView(context); });
  RegisterViewKind(kLissajousKind, [context] { return new CLisaruDispView(context); });
  connect(this, &MdiMainWindow::ActiveViewChanged, this, [this](const QWidget* active) {
    for (CBasicDispView* view : Views<CBasicDispView>()) view->SetActive(view == active);
  });
}

void CMainFrame::HandleFrameCommands() {
  capture_.HandleIn(*this);
  play_back_.HandleIn(*this);
  AddPauseKey(*this, hub_);
  Handle(kMeasure, [this] { CMeasuresPropertySheet(hub_.views(), this).exec(); });
  Handle(
      kControlPanel, [this] { ShowPanels(display_.panel_hidden); },
      [this] { return CommandState{.checked = !display_.panel_hidden}; });
  Handle(
      kFullScreen, [this] { ToggleFullScreen(); }, [this] { return CommandState{.checked = isFullScreen()}; });
}

void CMainFrame::CreateMenus() {
  Fill(menuBar()->addMenu(tr("File(&F)")), {kOpen, kSave, kSeparator, kExit});
  QMenu* view = menuBar()->addMenu(tr("View(&V)"));
  toolbars_menu_ = view->addMenu(tr("&Toolbars"));
  Fill(view, {kStatusBar, kGenerator, kSeparator, kControlPanel, kFullScreen, kSeparator, kVectors, kDots, kSeparator,
              kMeasureDisplay, kColorSetting});
  const OscilloscopeMenus scope{menuBar()->addMenu(tr("Channel(&C)")), menuBar()->addMenu(tr("Trigger(&R)")),
                                menuBar()->addMenu(tr("Time(&I)")), menuBar()->addMenu(tr("Math(&M)")),
                                menuBar()->addMenu(tr("Reference(&E)"))};
  FillOscilloscopeMenus(scope, [this](QWidget* menu, Commands commands) { Fill(menu, commands); });
  for (QMenu* menu : {scope.channel, scope.trigger, scope.time, scope.math, scope.reference}) {
    ShowMenuOnlyFor(menu, {kOscilloscopeKind});
    connect(menu, &QMenu::aboutToShow, this, [this] {
      if (const auto* view = qobject_cast<const COscDispView*>(ActiveView())) {
        UpdateMenuTexts(*view, [this](CommandId id) { return Action(id); });
      }
    });
  }
  const auto fill = [this](QWidget* menu, Commands commands) { Fill(menu, commands); };
  QMenu* fft1 = menuBar()->addMenu(tr("FFT1"));
  QMenu* fft2 = menuBar()->addMenu(tr("FFT2"));
  QMenu* horizontal = menuBar()->addMenu(tr("Horizontal"));
  FillSpectrumMenus(fft1, fft2, horizontal, fill);
  for (QMenu* menu : {fft1, fft2, horizontal}) {
    ShowMenuOnlyFor(menu, {kSpectrumKind});
    connect(menu, &QMenu::aboutToShow, this, [this] {
      if (const auto* view = qobject_cast<const CSpectrumDispView*>(ActiveView())) {
        UpdateSpectrumMenuTexts(*view, [this](CommandId id) { return Action(id); });
      }
    });
  }
  QMenu* figure = menuBar()->addMenu(tr("Channel(&C)"));
  FillLissajousMenu(figure, fill);
  ShowMenuOnlyFor(figure, {kLissajousKind});
  Fill(menuBar()->addMenu(tr("Tools(&T)")),
       {kCursor, kMeasure, kSeparator, kCapture, kPlayBack, kSeparator, kPassFail});
  Fill(menuBar()->addMenu(tr("Option(&O)")), {kOption});
  FillSkinMenu(menuBar()->addMenu(tr("Skin(&S)")));
  Fill(menuBar()->addMenu(tr("Help(&H)")), {kAbout, kUserGuide, kUpdate});
}

void CMainFrame::CreateToolBars() {
  const auto toggle = [this](QToolBar* bar, CommandId id, const QString& text) {
    toolbars_menu_->addAction(AddToggle({id, text, {}, tr("Show or hide this toolbar")}, bar));
  };
  const auto text_button = [this](QToolBar* bar, CommandId id, const QString& text) {
    Action(id)->setIconText(text);
    static_cast<QToolButton*>(bar->widgetForAction(Action(id)))->setToolButtonStyle(Qt::ToolButtonTextOnly);
  };
  QToolBar* standard = AddToolBar(tr("Standard"), {kOpen, kSave, kAbout, kSeparator, kOption});
  QToolBar* view = AddToolBar(tr("View"), {kMath, kReference, kControlPanel, kSeparator, kFullScreen});
  text_button(view, kMath, tr("Math"));
  text_button(view, kReference, tr("Reference"));
  QToolBar* cursor = AddToolBar(tr("Cursor"), {kCursor});
  QToolBar* measure = AddToolBar(tr("Measure"), {kMeasure, kMeasureDisplay});
  AddToolBar(tr("Display"), {kVectors, kDots, kSeparator, kColorSetting});
  QToolBar* generator = AddToolBar(tr("DDS"), {kGenerator});
  text_button(generator, kGenerator, tr("DDS"));
  QToolBar* utility = AddToolBar(tr("Utility"), {kCapture, kPlayBack, kSeparator, kPassFail});
  utility->insertWidget(Action(kPlayBack), capture_.CountList());
  text_button(utility, kCapture, tr("Capture"));
  text_button(utility, kPlayBack, tr("Play"));
  text_button(utility, kPassFail, tr("Pass/Fail"));

  toggle(standard, "standard_bar", tr("Standard"));
  toggle(view, "view_bar", tr("View"));
  toggle(cursor, "cursor_bar", tr("Cursor"));
  toggle(measure, "measure_bar", tr("Measure"));
  toggle(utility, "utility_bar", tr("Utility"));
  toggle(generator, "dds_bar", tr("DDS"));
}

void CMainFrame::CreateGeneratorPane() {
  // Sweeps within a tenth of the waveform's highest frequency, in steps of 100 ms up to 10 s.
  const auto tenths = [](double max_hz) {
    const auto highest = static_cast<std::uint32_t>(max_hz);
    return SweepLimits{
        .start_hz = {1, highest / 10}, .stop_hz = {10, highest}, .step_hz = {1, highest / 10}, .step_time = {1, 100}};
  };
  auto* form = new CHsfDialog(app_.Generator(), nullptr,
                              {.duty_percent = {5, 95},
                               .sweep_duty_percent = {5, 95},
                               .sweep_limits = tenths,
                               .limits_frequency = true,
                               .locks_running_sweep = true,
                               .first_amplitude_range = {0, 4096}},
                              {.groups = Qt::Vertical, .step_time_label = "Time Step(ms)", .step_time_unit = "X100ms"});
  form->setWindowFlags(Qt::Widget);
  auto* pane = new QDockWidget(tr("DDS"), this);
  pane->setObjectName("DDS");
  pane->setWidget(form);
  addDockWidget(Qt::RightDockWidgetArea, pane);
  AddToggle({kGenerator, tr("DDS"), "generator", tr("Show or hide the signal generator")}, pane);
}

void CMainFrame::ShowPanels(bool shown) {
  display_.panel_hidden = !shown;
  for (CBasicDispView* view : Views<CBasicDispView>()) view->LayoutControls(shown);
}

void CMainFrame::ToggleFullScreen() {
  const bool entering = !isFullScreen();
  ShowPanels(!entering);
  if (entering) {
    showFullScreen();
  } else {
    showNormal();
  }
}

void CMainFrame::RestoreLayout() {
  MdiMainWindow::RestoreLayout();
  if (RestoreViews()) return;
  QWidget* first = OpenView(kOscilloscopeKind);
  OpenView(kSpectrumKind);
  OpenView(kLissajousKind);
  ActivateView(first);
}

void CMainFrame::SaveLayout() {
  MdiMainWindow::SaveLayout();
  SaveViews();
}

void CMainFrame::OnClose() {
  for (CBasicDispView* view : Views<CBasicDispView>()) view->SaveViewSettings();
  hub_.Close();
}

}  // namespace korvane::lumet
