#include <QActionGroup>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "Pellan/app/info_bar.h"
#include "Pellan/app/main_frame.h"
#include "Pellan/app/windows_dialog.h"
#include "Pellan/commands.h"
#include "Pellan/views/curve_views.h"
#include "Pellan/views/zero_pole_view.h"
#include "panes/icons.h"
#include "panes/qt_text.h"

namespace korvane::pellan {
namespace {

using namespace command;

constexpr CommandId kStandardBar = "standard_bar";
constexpr CommandId kFilterBar = "filter_bar";
constexpr CommandId kWindowBar = "window_bar";
constexpr CommandId kWindows = "windows";

}  // namespace

void CMainFrame::AddFilterCommands() {
  AddCommand({kOpenFilter, tr("Open(&O)..."), "open", tr("Open a filter file"), Qt::CTRL | Qt::Key_O, tr("Open")},
             [this] { OnFileOpen(); });
  AddCommand(
      {kSaveFilter, tr("Save(&S)"), "save", tr("Save File"), Qt::CTRL | Qt::Key_S, tr("Save")},
      [this] { OnFileSave(); }, [this] { return CommandState{.enabled = current_ != nullptr}; });
  Action(kExit)->setText(tr("Exit(&X)"));

  const auto add_design = [this](CommandId id, const QString& text, const QString& prompt, const QString& tip,
                                 void (CMainFrame::*design)(), const CBasicFilter* filter) {
    AddCommand({id, text, ToQString(id), prompt, {}, tip}, std::bind_front(design, this),
               [this, filter] { return CommandState{.checked = current_ == filter}; });
  };
  add_design(kFirWindowDesign, tr("Window Method"), tr("Window Method Design Filter"), tr("FIR Window Method"),
             &CMainFrame::OnFirWindowDesign, &window_filter_);
  add_design(kFirFreqDesign, tr("Frequency Sampling Method"), tr("Frequency Sampling Method Design Filter"),
             tr("FIR Frequency Sampling Method"), &CMainFrame::OnFirFreqDesign, &sampling_filter_);
  add_design(kIirDesign, tr("IIR Filter"), tr("IIR Filter Design"), tr("IIR Filter Design"), &CMainFrame::OnIirDesign,
             &iir_filter_);
}

template <typename View>
void CMainFrame::AddViewCommand(CommandId kind, const QString& text) {
  RegisterViewKind(ToQString(kind), [this, name = ToQString(kind)] {
    auto* view = new View(colors_);
    view->setObjectName(name);
    view->setWindowIcon(Icon(name));
    return view;
  });
  AddCommand(
      {kind, text, {}, tr("Shows or hides %1").arg(text)}, [this, kind] { OnViewResponse(kind); },
      [this, kind] { return CommandState{.enabled = current_ != nullptr, .checked = FindView(kind) != nullptr}; });
}

void CMainFrame::AddViewCommands() {
  AddViewCommand<CFupinView>(kMagnitudeView, tr("Magnitude View"));
  AddViewCommand<CFupindBView>(kLogMagnitudeView, tr("Log Magnitude View"));
  AddViewCommand<CxiangpinView>(kPhaseView, tr("Phase View"));
  AddViewCommand<CjieyueView>(kStepView, tr("Step Response View"));
  AddViewCommand<CmaichongView>(kImpulseView, tr("Impulse Response View"));
  AddViewCommand<CqunshiyanView>(kGroupDelayView, tr("Group Delay View"));
  AddViewCommand<ClingjidianView>(kZeroPoleView, tr("Zero-Pole View"));
  AddToggle({kInfoBar, tr("FloatToolBar"), {}, tr("View FloatToolBar")}, info_bar_);
}

void CMainFrame::AddCursorCommands() {
  auto* kinds = new QActionGroup(this);
  kinds->addAction(AddCommand({kCursorsOff, tr("Disabled"), {}, tr("Hide the cursors")}));
  kinds->addAction(AddCommand({kTimeCursors, tr("X/Time"), {}, tr("Measure along the horizontal axis")}));
  kinds->addAction(AddCommand({kValueCursors, tr("Y/Voltage"), {}, tr("Measure along the vertical axis")}));
  kinds->addAction(AddCommand({kTrackCursors, tr("Track"), {}, tr("Measure two points of the curve")}));
}

void CMainFrame::CreateToolBars() {
  QToolBar* standard = AddToolBar(tr("Standard"), {kOpenFilter, kSaveFilter, kSeparator, kAbout});
  QToolBar* filter = AddToolBar(tr("Filter Design"), {});
  QToolBar* window = AddToolBar(tr("Window"), {kCascade, kTileHorizontally, kTileVertically});

  auto* fir_menu = new QMenu(tr("FIR"), filter);
  Fill(fir_menu, {kFirWindowDesign, kFirFreqDesign});
  QAction* fir = fir_menu->menuAction();
  fir->setIcon(Action(kFirWindowDesign)->icon());
  fir->setToolTip(tr("FIR Filter Design"));
  fir->setStatusTip(fir->toolTip());
  filter->addAction(fir);
  auto* fir_button = static_cast<QToolButton*>(filter->widgetForAction(fir));
  fir_button->setPopupMode(QToolButton::InstantPopup);
  // Behind the dialog that follows, the button never hears that the mouse has left it, and would stay lit.
  connect(fir_menu, &QMenu::aboutToHide, fir_button,
          [fir_button] { fir_button->setAttribute(Qt::WA_UnderMouse, false); });
  Action(kIirDesign)->setIconText(tr("IIR"));
  Fill(filter, {kIirDesign});
  filter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  AddToggle({kStandardBar, tr("Standard"), {}, tr("Show or hide the Standard Toolbar")}, standard);
  AddToggle({kFilterBar, tr("Filter"), {}, tr("Show or hide the Filter Toolbar")}, filter);
  AddToggle({kWindowBar, tr("Arrange Window"), {}, tr("Show or hide the Arrange Window Toolbar")}, window);
}

void CMainFrame::CreateMenus() {
  Fill(menuBar()->addMenu(tr("&File")), {kOpenFilter, kSaveFilter, kSeparator, kExit});

  QMenu* view = menuBar()->addMenu(tr("&View"));
  Fill(view->addMenu(tr("&Toolbars")), {kStandardBar, kFilterBar, kWindowBar, kStatusBar, kInfoBar});
  QMenu* views = view->addMenu(tr("&View"));
  Fill(views, {kMagnitudeView, kLogMagnitudeView, kPhaseView, kStepView, kImpulseView, kGroupDelayView, kZeroPoleView});

  QMenu* filter = menuBar()->addMenu(tr("F&ilter"));
  Fill(filter->addMenu(tr("FIR Filter")), {kFirWindowDesign, kFirFreqDesign});
  Fill(filter, {kIirDesign});

  QMenu* cursor = menuBar()->addMenu(tr("&Cursor"));
  Fill(cursor->addMenu(tr("&Type")), {kCursorsOff, kTimeCursors, kValueCursors, kTrackCursors});
  QMenu* window = menuBar()->addMenu(tr("&Window"));
  FillWindowMenu(window);
  QAction* all_windows = AddCommand({kWindows, tr("&Windows..."), {}, tr("Activate or close windows")},
                                    [this] { ShowWindowsDialog(*this); });
  // Adding it again keeps it below the list of views.
  connect(window, &QMenu::aboutToShow, this, [window, all_windows] { window->addAction(all_windows); });
  FillSkinMenu(menuBar()->addMenu(tr("&Skin")));
  Fill(menuBar()->addMenu(tr("&Help")), {kAbout, kUserGuide, kUpdate});

  ShowWithViews({Action(kInfoBar), views->menuAction(), cursor->menuAction(), window->menuAction()});
}

void CMainFrame::ShowWithViews(std::initializer_list<QAction*> items) {
  for (QAction* item : items) {
    item->setVisible(false);
    connect(this, &MdiMainWindow::ActiveViewChanged, item,
            [item](QWidget* view) { item->setVisible(view != nullptr); });
  }
}

}  // namespace korvane::pellan
