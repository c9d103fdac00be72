#include "shell/main_window.h"

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <utility>

#include "panes/icons.h"
#include "panes/qt_text.h"
#include "platform/assertion.h"
#include "shell/application.h"
#include "shell/help.h"
#include "shell/lock_indicators.h"
#include "shell/product.h"

namespace korvane {
namespace {

constexpr char kGeometryKey[] = "WindowGeometry";
constexpr char kDockStateKey[] = "DockState";
constexpr char kStatusBarKey[] = "StatusBar";

}  // namespace

MainWindow::MainWindow(Application& application) : application_(application) {
  setWindowTitle(application.Info().title);
  setDockOptions(AllowTabbedDocks | AllowNestedDocks);
  statusBar()->setSizeGripEnabled(false);
  AddStandardCommands();

  // A dispatcher sends the first in an event loop, and only the second when it is merely asked to process events. In an
  // event loop it sends the second too, once the events that it waited for are through, and then at once the first of
  // the next turn: one update a turn is enough.
  const auto* dispatcher = QAbstractEventDispatcher::instance();
  connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
    UpdateActions();
    updated_before_wait_ = true;
  });
  connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
    if (!std::exchange(updated_before_wait_, false)) UpdateActions();
  });
}

MainWindow::~MainWindow() { open_ = false; }

void MainWindow::AddStandardCommands() {
  const ProgramInfo& info = application_.Info();
  AddCommand({command::kExit, tr("E&xit"), "exit", tr("Quit the program"), Qt::CTRL | Qt::Key_Q}, [this] { close(); });
  AddToggle({command::kStatusBar, tr("&Status Bar"), {}, tr("Show or hide the status bar")}, statusBar());
  AddCommand({command::kAbout, info.about_command, "about", tr("Show the program's name and version"), {}, tr("About")},
             [this] { CAboutDlg(application_.Info(), this).exec(); });
  AddCommand({command::kUserGuide, tr("User Guide"), "guide", tr("Open the user guide"), Qt::Key_F1},
             [this] { OpenUserGuide(this, application_.Info().guide, application_.Info().guide_folder_first); });
  AddCommand({command::kUpdate, tr("Update"), "update", tr("Open the download page")},
             [this] { OpenWebPage(this, product::kUpdateUrl); });
  AddCommand({command::kOption, tr("Option"), "option", tr("Change the program's options")},
             [this] { application_.ShowOptions(this); });
}

QAction* MainWindow::AddCommand(const CommandInfo& info) {
  auto* action = new QAction(info.text, this);
  action->setObjectName(ToQString(info.id));
  action->setStatusTip(info.prompt);
  action->setShortcut(info.shortcut);
  action->setEnabled(false);
  if (!info.icon.isEmpty()) action->setIcon(Icon(info.icon));
  if (!info.tip.isEmpty()) action->setToolTip(info.tip);
  connect(action, &QAction::triggered, this, [this, id = std::string(info.id)] { Run(id); });
  commands_.push_back({std::string(info.id), action});
  return action;
}

QAction* MainWindow::AddCommand(const CommandInfo& info, std::function<void()> run,
                                std::function<CommandState()> state) {
  Handle(info.id, std::move(run), std::move(state));
  return AddCommand(info);
}

QAction* MainWindow::AddToggle(const CommandInfo& info, QWidget* bar) {
  const auto toggle = [bar] {
    bar->setVisible(bar->isHidden());
    bar->raise();  // a pane among tabs comes to the front
  };
  return AddCommand(info, toggle, [bar] { return CommandState{.checked = !bar->isHidden()}; });
}

QAction* MainWindow::Action(CommandId id) const {
  const auto found = std::ranges::find(commands_, id, &Command::id);
  return KORVANE_CHECK(found != commands_.end()) ? found->action : nullptr;
}

const CommandTarget::Handler* MainWindow::Route(CommandId id) const {
  return Route(dynamic_cast<const CommandTarget*>(ActiveView()), id);
}

const CommandTarget::Handler* MainWindow::Route(const CommandTarget* view, CommandId id) const {
  const Handler* handler = view != nullptr ? view->FindHandler(id) : nullptr;
  return handler != nullptr ? handler : FindHandler(id);
}

void MainWindow::Run(CommandId id) {
  const Handler* handler = Route(id);
  if (handler != nullptr && (!handler->state || handler->state().enabled)) {
    const std::function<void()> run = handler->run;  // it may destroy the view that holds the handler
    if (run) run();
  }
  UpdateActions();
}

// This runs at every turn of the event loop, many times a frame while a board runs, so the commands are routed anew
// only when the view or a handler changed.
void MainWindow::UpdateActions() {
  if (!open_) return;
  const auto* view = dynamic_cast<const CommandTarget*>(ActiveView());
  if (view != routed_view_ || Revision() != routed_revision_ || routes_.size() != commands_.size()) {
    routes_.clear();
    for (const Command& command : commands_) routes_.push_back(Route(view, command.id));
    routed_view_ = view;
    routed_revision_ = Revision();
  }
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    const Handler* handler = routes_[i];
    CommandState state{.enabled = false};
    if (handler != nullptr) state = handler->state ? handler->state() : CommandState{};
    QAction* const action = commands_[i].action;
    // Nearly always as they were: the setters would go through their checks for each command at each turn.
    if (action->isEnabled() != state.enabled) action->setEnabled(state.enabled);
    if (state.checked && !action->isCheckable()) action->setCheckable(true);
    if (action->isChecked() != state.checked.value_or(false)) action->setChecked(state.checked.value_or(false));
  }
}

void MainWindow::Fill(QWidget* target, Commands commands) const {
  for (const CommandId id : commands) {
    if (id == command::kSeparator) {
      auto* separator = new QAction(target);
      separator->setSeparator(true);
      target->addAction(separator);
    } else {
      target->addAction(Action(id));
    }
  }
}

QToolBar* MainWindow::AddToolBar(const QString& title, Commands commands) {
  QToolBar* bar = addToolBar(title);
  bar->setObjectName(title + " bar");
  Fill(bar, commands);
  return bar;
}

void MainWindow::FillSkinMenu(QMenu* menu) {
  auto* group = new QActionGroup(this);
  for (int index = 0; index < application_.Info().skin_count; ++index) {
    const auto skin = static_cast<Skin>(index);
    QAction* action = menu->addAction(SkinName(skin), this, [this, skin] { application_.SetSkin(skin); });
    action->setStatusTip(tr("Change the program's colours"));
    action->setCheckable(true);
    action->setChecked(skin == application_.CurrentSkin());
    group->addAction(action);
  }
}

void MainWindow::SetStatusPane(QLabel* label) {
  status_pane_ = label;
  statusBar()->addPermanentWidget(label);
  statusBar()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // or the pane's width would bar shrinking
}

void MainWindow::AddLockIndicators() { statusBar()->addPermanentWidget(new LockIndicators); }

void MainWindow::SetDocumentTitle(const QString& title) {
  const QString& program = application_.Info().title;
  setWindowTitle(title.isEmpty() ? program : title + " - " + program);
}

QRect MainWindow::DefaultGeometry(const QRect& work_area) const {
  const int width = work_area.width();
  const int height = work_area.height();
  return {work_area.left() + width / 20, work_area.top() + height / 40, width * 9 / 10, height * 38 / 40};
}

void MainWindow::RestoreLayout() {
  const Settings& settings = application_.GetSettings();
  if (!restoreGeometry(GetBytes(settings, kGeometryKey))) {
    const QRect frame = DefaultGeometry(screen()->availableGeometry());
    move(frame.topLeft());
    // The window manager adds its title bar only later.
    resize(frame.size() - QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight)));
  }
  restoreState(GetBytes(settings, kDockStateKey));
  statusBar()->setVisible(settings.GetBool(kStatusBarKey, true));
}

void MainWindow::SaveLayout() {
  Settings& settings = application_.GetSettings();
  SetBytes(settings, kGeometryKey, saveGeometry());
  SetBytes(settings, kDockStateKey, saveState());
  settings.SetBool(kStatusBarKey, !statusBar()->isHidden());
}

void MainWindow::Open() {
  // A pane that goes behind another's tab keeps the focus, and its keys would change what nobody sees.
  for (QDockWidget* pane : findChildren<QDockWidget*>()) {
    connect(pane, &QDockWidget::visibilityChanged, this, [pane](bool visible) {
      QWidget* focus = QApplication::focusWidget();
      if (!visible && focus != nullptr && pane->isAncestorOf(focus)) focus->clearFocus();
    });
  }
  RestoreLayout();
  open_ = true;
  if (kept_hidden_) return UpdateActions();
  // A floating pane that appears before the main window would end up beneath it.
  QList<QDockWidget*> floating;
  for (QDockWidget* pane : findChildren<QDockWidget*>()) {
    if (pane->isFloating() && !pane->isHidden()) floating << pane;
  }
  for (QDockWidget* pane : floating) pane->hide();
  show();
  for (QDockWidget* pane : floating) pane->show();
  UpdateActions();
}

void MainWindow::BringToFront() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void MainWindow::CloseWithDialogs() {
  constexpr int kRetryMs = 50;
  QWidget* blocker = QApplication::activePopupWidget();
  if (blocker == nullptr) blocker = QApplication::activeModalWidget();
  if (blocker == nullptr) return static_cast<void>(close());
  // The code that opened it must get to its end first. A message box without an escape button refuses to close.
  if (auto* dialog = qobject_cast<QDialog*>(blocker)) {
    dialog->reject();
  } else {
    blocker->close();
  }
  QTimer::singleShot(kRetryMs, this, &MainWindow::CloseWithDialogs);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (!std::exchange(open_, false)) return;
  SaveLayout();
  OnClose();
  emit Closed();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (status_pane_ != nullptr) status_pane_->setFixedWidth(width() / 3);
  // A smaller window has squeezed the panes, or a layout saved from one has brought them back narrow. The window
  // gives extra width to its middle, so they would stay so.
  if (event->size().width() > event->oldSize().width() && !std::exchange(widening_due_, true)) {
    QTimer::singleShot(0, this, &MainWindow::WidenSqueezedPanes);
  }
}

void MainWindow::WidenSqueezedPanes() {
  widening_due_ = false;
  QList<QDockWidget*> panes;
  QList<int> widths;
  for (const QTabBar* tabs : findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
    const int missing = tabs->sizeHint().width() - tabs->width();
    if (!tabs->isVisible() || missing <= 0) continue;
    for (QDockWidget* pane : findChildren<QDockWidget*>()) {
      const Qt::DockWidgetArea area = dockWidgetArea(pane);
      if (pane->isVisible() && !pane->isFloating() && pane->x() == tabs->x() &&
          (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)) {
        panes << pane;
        widths << pane->width() + missing;
        break;
      }
    }
  }
  if (!panes.isEmpty()) resizeDocks(panes, widths, Qt::Horizontal);
}

}  // namespace korvane
