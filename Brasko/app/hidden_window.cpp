#include "Brasko/app/hidden_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>

#include "Brasko/app/brasko_app.h"
#include "Brasko/bar/desktop_bar.h"
#include "panes/icons.h"
#include "panes/qt_text.h"
#include "panes/ui_thread.h"
#include "shell/product.h"

namespace korvane::brasko {
namespace {

constexpr CommandId kToggleBar = "toggle_bar";
constexpr std::chrono::milliseconds kWatchPeriod{500};

QStringList WindowClasses() {
  QStringList classes;
  for (const LaunchedProgram& program : kLaunchedPrograms) classes << program.WindowClass();
  return classes;
}

/// While the launcher itself closes or opens the bar, the bar's close button asks nothing.
class QuietBar {
 public:
  explicit QuietBar(CBraskoApp& app) : app_(app) { app_.confirm_bar_close = false; }
  ~QuietBar() { app_.confirm_bar_close = true; }
  QuietBar(const QuietBar&) = delete;
  QuietBar& operator=(const QuietBar&) = delete;

 private:
  CBraskoApp& app_;
};

QWidget* AlertContent(const QString& text) {
  auto* content = new QWidget;
  auto* icon = new QLabel;
  icon->setPixmap(Icon("brasko").pixmap(content->style()->pixelMetric(QStyle::PM_LargeIconSize)));
  auto* words = new QLabel(text);
  words->setObjectName("notice");
  words->setTextFormat(Qt::PlainText);
  auto* layout = new QHBoxLayout(content);
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addWidget(words, 1);
  return content;
}

}  // namespace

CBraskoDlg::CBraskoDlg(CBraskoApp& app)
    : MainWindow(app),
      app_(app),
      watch_(WindowClasses(), kWatchPeriod),
      tray_menu_(new QMenu(this)),
      bar_menu_(new QMenu(this)) {
  KeepHidden();
  // Its dialogs open in the middle of the screen.
  setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  AddLaunchCommands();
  AddCommand(
      {kToggleBar, tr("Desktop Float ToolBar"), {}, tr("Show or hide the desktop bar")},
      [this] { SetDesktopBarVisible(bar_ == nullptr); }, [this] { return CommandState{.checked = bar_ != nullptr}; });
  QAction* exit = Action(command::kExit);
  exit->setText(tr("Exit(&X)"));
  exit->setShortcut({});
  exit->setStatusTip(tr("Close the suite's programs and the launcher"));
  Handle(command::kExit, [this] { ExitAll(); });

  for (QAction* action : launch_) tray_menu_->addAction(action);
  Fill(tray_menu_, {command::kSeparator, command::kOption, command::kSeparator, kToggleBar, command::kSeparator,
                    command::kUpdate, command::kSeparator, command::kExit});
  Fill(bar_menu_, {command::kOption, command::kSeparator, kToggleBar, command::kSeparator, command::kUpdate,
                   command::kSeparator, command::kAbout, command::kSeparator, command::kExit});
  for (QMenu* menu : {tray_menu_, bar_menu_}) connect(menu, &QMenu::aboutToShow, &watch_, &ProgramWatch::Refresh);
  connect(&watch_, &ProgramWatch::Changed, this, &MainWindow::UpdateActions);

  if (app_.Choices().show_bar) {
    const QuietBar quiet(app_);
    ShowDesktopBar();
  }
  AddTrayIcon();
  // Copies of the notice go to the UI thread, so that one that follows quickly cannot overwrite another.
  device_notices_ =
      app_.Devices().AddNotice(kReadyAndRemovedEvents, [this](DeviceEvent event, const std::string& name) {
        PostToUi(this, [this, text = PlugNotice(event, name)] { ShowPlugAlert(text); });
      });
}

CBraskoDlg::~CBraskoDlg() {
  device_notices_.Reset();
  OnClose();
}

void CBraskoDlg::AddLaunchCommands() {
  for (std::size_t row = 0; row < kLaunchedPrograms.size(); ++row) {
    const LaunchedProgram& program = kLaunchedPrograms[row];
    launch_[row] = AddCommand(
        {program.image, program.MenuText(), program.image, tr("Start %1").arg(program.Tip()), {}, program.Tip()},
        [this, &program] {
          app_.LaunchProgram(program.executable, this);
          watch_.Refresh();
        },
        [this, row] { return CommandState{.checked = watch_.IsRunning(static_cast<int>(row))}; });
    // The bar's picture; in a menu it would hide the tick.
    launch_[row]->setIconVisibleInMenu(false);
  }
}

void CBraskoDlg::AddTrayIcon() {
  const QString name = app_.Info().name;
  const QString text = QString("%1\n%2\n%3").arg(product::kCompany, name, product::kVersion);
  tray_ = new QSystemTrayIcon(Icon("brasko"), this);
  tray_->setToolTip(text);
  tray_->setContextMenu(tray_menu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) SetDesktopBarVisible(bar_ == nullptr);
  });
  tray_->show();
  tray_->showMessage(name, text, QSystemTrayIcon::Information, 5000);
}

void CBraskoDlg::BringToFront() {
  if (bar_ != nullptr) return;
  const QuietBar quiet(app_);
  ShowDesktopBar();
  app_.Choices().show_bar = true;
}

void CBraskoDlg::SetDesktopBarVisible(bool show) {
  {
    const QuietBar quiet(app_);
    if (!show && bar_ != nullptr) bar_->close();
    if (show && bar_ == nullptr) ShowDesktopBar();
  }
  app_.Choices().show_bar = show;
  UpdateActions();
}

void CBraskoDlg::ShowDesktopBar() {
  // "Exit App" acts once the bar has gone.
  const auto exit_all = [this] {
    QMetaObject::invokeMethod(
        this, [this] { ExitAll(); }, Qt::QueuedConnection);
  };
  bar_ = new CDesktopAlertWnd(app_, launch_, bar_menu_, exit_all);
  connect(bar_, &DesktopPopup::Closing, this, [this] { bar_ = nullptr; });
  bar_->Open(CDesktopAlertWnd::Place(QGuiApplication::primaryScreen()->geometry().width()));
}

std::vector<DesktopPopup*> CBraskoDlg::PlugAlerts() const {
  std::vector<DesktopPopup*> alerts;
  for (const auto& alert : alerts_) {
    if (alert != nullptr) alerts.push_back(alert);
  }
  return alerts;
}

QString CBraskoDlg::PlugNotice(DeviceEvent event, const std::string& display_name) {
  const QString what = event == DeviceEvent::kReady ? tr("\nDetect the USB device is plug in\nModel:")
                                                    : tr("\nDetect the USB device is plug out\nModel:");
  return what + ToQString(display_name) + '\n';
}

void CBraskoDlg::ShowPlugAlert(const QString& text) {
  std::erase_if(alerts_, [](const auto& alert) { return alert == nullptr; });
  // Over those that are still there, so that each can be read.
  int lift = 0;
  for (const auto& alert : alerts_) lift += alert->height() + 4;
  auto* alert = new DesktopPopup(
      app_.Info().name, Icon("brasko"), AlertContent(text),
      {.animation = DesktopPopup::Animation::kSlide, .animation_ms = 500, .opacity = 200, .close_after_ms = 3000});
  alert->setObjectName("plug_alert");
  connect(alert, &DesktopPopup::Closing, this, [this](DesktopPopup* closing) { std::erase(alerts_, closing); });
  alerts_.emplace_back(alert);
  alert->Open(std::nullopt, lift);
}

void CBraskoDlg::ExitAll() {
  app_.SaveAndCloseSuite();
  close();
}

void CBraskoDlg::OnClose() {
  // For good: the launcher is ending.
  app_.confirm_bar_close = false;
  if (tray_ != nullptr) tray_->hide();
  if (bar_ != nullptr) bar_->close();
  // At once: a closed one would be deleted by the event loop, which may not run again, and closing it would take it
  // out of the list being walked.
  for (const auto& alert : std::exchange(alerts_, {})) delete alert.data();
}

}  // namespace korvane::brasko
