#include "Brasko/bar/desktop_bar.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "Brasko/app/brasko_app.h"
#include "Brasko/dialogs/bar_close_notice.h"
#include "panes/icons.h"
#include "shell/product.h"

namespace korvane::brasko {
namespace {

constexpr int kButtonSide = 42;

/// Shows its program's command, tick included, but with the bar's tip.
class BarButton : public QToolButton {
 public:
  BarButton(QAction* command, int image_edge) : tip_(command->toolTip()) {
    setDefaultAction(command);
    setIconSize({image_edge, image_edge});
    setFixedSize(kButtonSide, kButtonSide);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  bool event(QEvent* event) override {
    // The command's text would take the tip's place whenever the command changes.
    if (event->type() == QEvent::ToolTip) setToolTip(tip_);
    return QToolButton::event(event);
  }
  void paintEvent(QPaintEvent* event) override {
    QToolButton::paintEvent(event);
    if (!isChecked()) return;
    // A running program's button is lit, whatever the style makes of a ticked button.
    QPainter painter(this);
    QColor light = palette().color(QPalette::Highlight);
    light.setAlpha(90);
    painter.fillRect(rect(), light);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }

 private:
  const QString tip_;
};

}  // namespace

CDeskTopBarDlg::CDeskTopBarDlg(const std::array<QAction*, 7>& launch) {
  // An image twice as tall as the text.
  const int image_edge = static_cast<int>(fontMetrics().height() * 0.0625 * 32);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QAction* command : launch) {
    auto* button = new BarButton(command, std::min(image_edge, kButtonSide - 6));
    button->setObjectName(command->objectName());
    layout->addWidget(button);
  }
  button_height_ = kButtonSide;
}

void CDeskTopBarDlg::paintEvent(QPaintEvent* /*event*/) {
  // A band as high as the buttons, and the rest below it.
  QPainter painter(this);
  painter.fillRect(QRect(0, 0, width(), button_height_), palette().base());
  painter.fillRect(QRect(0, button_height_, width(), height() - button_height_), palette().window());
}

CDesktopAlertWnd::CDesktopAlertWnd(CBraskoApp& app, const std::array<QAction*, 7>& launch, QMenu* menu,
                                   std::function<void()> exit_all)
    : DesktopPopup(QString("%1(%2)").arg(app.Info().name, product::kVersion), Icon("brasko"),
                   new CDeskTopBarDlg(launch), {.animation = Animation::kFade, .animation_ms = 300}, menu),
      app_(app),
      exit_all_(std::move(exit_all)) {
  setObjectName("desktop_bar");
  check_.setInterval(BarSlide::kCheckMs);
  step_.setInterval(BarSlide::kStepMs);
  connect(&check_, &QTimer::timeout, this, &CDesktopAlertWnd::Check);
  connect(&step_, &QTimer::timeout, this, &CDesktopAlertWnd::StepSlide);
  check_.start();
}

bool CDesktopAlertWnd::MayClose() {
  if (!app_.confirm_bar_close) return true;
  CDesktopBarCloseNotice notice(this);
  if (notice.exec() != QDialog::Accepted) return false;
  if (notice.ExitApp()) exit_all_();
  return true;
}

void CDesktopAlertWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) slide_.Press();
  FollowSlide();
  DesktopPopup::mousePressEvent(event);
}

void CDesktopAlertWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) slide_.Release(frameGeometry().top());
  FollowSlide();
  DesktopPopup::mouseReleaseEvent(event);
}

void CDesktopAlertWnd::Check() {
  slide_.Check(frameGeometry().contains(QCursor::pos()));
  FollowSlide();
}

void CDesktopAlertWnd::StepSlide() {
  const QRect frame = frameGeometry();
  if (const int down = slide_.Step(frame.top(), frame.bottom() + 1); down != 0) move(pos() + QPoint(0, down));
  FollowSlide();
}

void CDesktopAlertWnd::FollowSlide() {
  if (slide_.motion() == BarSlide::Motion::kNone) {
    step_.stop();
  } else if (!step_.isActive()) {
    step_.start();
  }
}

}  // namespace korvane::brasko
