#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "Brasko/app/program_watch.h"
#include "Brasko/bar/desktop_bar.h"
#include "device/board/device_manager.h"
#include "platform/subscription.h"
#include "shell/main_window.h"

class QMenu;
class QSystemTrayIcon;

namespace korvane::brasko {

class CBraskoApp;

/// The launcher's main window, which is never seen. It carries the tray icon with its menu, the desktop bar, the
/// commands of both, and the alerts that announce boards as they come and go.
class CBraskoDlg : public MainWindow {
  Q_OBJECT

 public:
  explicit CBraskoDlg(CBraskoApp& app);
  ~CBraskoDlg() override;

  /// A second start of the launcher shows the bar, unless it is there.
  void BringToFront() override;
  /// Shows or closes the bar without asking, and keeps that for the next start.
  void SetDesktopBarVisible(bool show);

  CDesktopAlertWnd* DesktopBar() const { return bar_; }
  QSystemTrayIcon* Tray() const { return tray_; }
  /// The plug alerts on the screen, the newest last.
  std::vector<DesktopPopup*> PlugAlerts() const;

  /// What an alert says of a board that came (`kReady`) or went.
  static QString PlugNotice(DeviceEvent event, const std::string& display_name);

 protected:
  void RestoreLayout() override {}
  void SaveLayout() override {}
  void OnClose() override;

 private:
  void AddLaunchCommands();
  void AddTrayIcon();
  void ShowDesktopBar();
  void ShowPlugAlert(const QString& text);
  void ExitAll();

  CBraskoApp& app_;
  ProgramWatch watch_;
  std::array<QAction*, 7> launch_{};
  QMenu* tray_menu_;
  QMenu* bar_menu_;
  QSystemTrayIcon* tray_ = nullptr;
  QPointer<CDesktopAlertWnd> bar_;
  std::vector<QPointer<DesktopPopup>> alerts_;
  Subscription device_notices_;
};

}  // namespace korvane::brasko
