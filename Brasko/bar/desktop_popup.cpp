#include "Brasko/bar/desktop_popup.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "shell/task_bar.h"

namespace korvane::brasko {
namespace {

constexpr int kMargin = 4;
constexpr int kScreenGap = 8;

QToolButton* CaptionButton(const QString& text, const QString& tip) {
  auto* button = new QToolButton;
  button->setText(text);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

DesktopPopup::DesktopPopup(const QString& title, const QIcon& icon, QWidget* content, Look look, QMenu* menu)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      look_(look) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  KeepOffTaskBar(*this);
  setWindowTitle(title);
  setWindowIcon(icon);

  const int icon_side = style()->pixelMetric(QStyle::PM_SmallIconSize);
  auto* picture = new QLabel;
  picture->setPixmap(icon.pixmap(icon_side));
  auto* caption = new QLabel(title);
  caption->setTextFormat(Qt::PlainText);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);

  auto* top = new QHBoxLayout;
  top->setSpacing(kMargin);
  top->addWidget(picture);
  top->addWidget(caption, 1);
  if (menu != nullptr) {
    QToolButton* menu_button = CaptionButton(QString(QChar(0x25BE)), tr("Menu"));
    menu_button->setObjectName("menu");
    connect(menu_button, &QToolButton::clicked, this,
            [menu, menu_button] { menu->popup(menu_button->mapToGlobal(QPoint(0, menu_button->height()))); });
    top->addWidget(menu_button);
  }
  QToolButton* close_button = CaptionButton(QString(QChar(0x2715)), tr("Close"));
  close_button->setObjectName("close");
  connect(close_button, &QToolButton::clicked, this, &QWidget::close);
  top->addWidget(close_button);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin / 2, kMargin, kMargin);
  layout->setSpacing(kMargin / 2);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(top);
  layout->addWidget(content);
}

void DesktopPopup::Open(std::optional<QPoint> place, int lift) {
  adjustSize();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint target = place.value_or(area.bottomRight() - QPoint(width() + kScreenGap, height() + kScreenGap + lift));
  if (look_.close_after_ms > 0) QTimer::singleShot(look_.close_after_ms, this, &QWidget::close);
  Animate(target);
}

void DesktopPopup::Animate(QPoint place) {
  const qreal opacity = look_.opacity / 255.0;
  auto* animation = new QPropertyAnimation(this, look_.animation == Animation::kFade ? "windowOpacity" : "pos", this);
  animation->setDuration(look_.animation_ms);
  if (look_.animation == Animation::kFade) {
    move(place);
    setWindowOpacity(0);
    animation->setStartValue(0.0);
    animation->setEndValue(opacity);
  } else {
    // It rises out of the bottom edge of the screen.
    const QPoint below(place.x(), QGuiApplication::primaryScreen()->geometry().bottom() + 1);
    move(below);
    setWindowOpacity(opacity);
    animation->setStartValue(below);
    animation->setEndValue(place);
  }
  show();
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DesktopPopup::closeEvent(QCloseEvent* event) {
  if (!MayClose()) return event->ignore();
  emit Closing(this);
  event->accept();
}

void DesktopPopup::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) grab_ = event->globalPosition().toPoint() - pos();
  event->accept();
}

void DesktopPopup::mouseMoveEvent(QMouseEvent* event) {
  if (grab_ && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - *grab_);
  event->accept();
}

void DesktopPopup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) grab_.reset();
  event->accept();
}

void DesktopPopup::paintEvent(QPaintEvent* /*event*/) {
  // Its own frame, since the window manager gives it none.
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace korvane::brasko
