#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "Brasko/bar/bar_slide.h"
#include "Brasko/bar/desktop_popup.h"

class QAction;
class QMenu;
class QToolButton;

namespace korvane::brasko {

class CBraskoApp;

/// The bar's content: one button per program, which starts it and is set while it runs. The buttons take their
/// program's command, so a click that starts a program does not set its button by itself.
class CDeskTopBarDlg : public QWidget {
  Q_OBJECT

 public:
  /// `launch` holds the commands of the programs, in the order of the table.
  explicit CDeskTopBarDlg(const std::array<QAction*, 7>& launch);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int button_height_ = 42;
};

/// The desktop bar: placed near the top right corner, fading in, with the bar's menu in its caption. Let go at the top
/// edge of the screen it slides up out of sight but for a strip, and comes down while the mouse rests there.
class CDesktopAlertWnd : public DesktopPopup {
  Q_OBJECT

 public:
  /// `exit_all` is what "Exit App" asks for; it must not act before the bar has gone.
  CDesktopAlertWnd(CBraskoApp& app, const std::array<QAction*, 7>& launch, QMenu* menu, std::function<void()> exit_all);

  /// Where it first appears, on a screen of that width.
  static QPoint Place(int screen_width) { return {screen_width - 360, 10}; }

  const BarSlide& Slide() const { return slide_; }

 protected:
  bool MayClose() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Check();
  void StepSlide();
  void FollowSlide();

  CBraskoApp& app_;
  const std::function<void()> exit_all_;
  BarSlide slide_;
  QTimer check_;
  QTimer step_;
};

}  // namespace korvane::brasko
