#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "plot/base/clr_mng_plot.h"

namespace korvane {
namespace {

bool HasShift(const QInputEvent& event) { return event.modifiers().testFlag(Qt::ShiftModifier); }

}  // namespace

bool ClrMngPlot::LoadCursorIcons(const PointerImages& images) {
  const auto load = [this](const QString& name, std::optional<QCursor>& pointer) {
    pointer = name.isEmpty() ? std::nullopt : LoadPointerImage(name, devicePixelRatioF());
    return name.isEmpty() || pointer.has_value();
  };
  const bool hover = load(images.hover, hover_pointer_);
  const bool drag = load(images.drag, drag_pointer_);
  return hover && drag;
}

std::optional<QCursor> ClrMngPlot::PointerAt(QPoint point) const {
  if (!cursors_.IsHandleDragged() && !cursors_.HandleAt(point)) return std::nullopt;
  return IsValueCursors() ? Qt::SizeVerCursor : Qt::SizeHorCursor;
}

bool ClrMngPlot::event(QEvent* event) {
  using enum ActivatingPress;
  const QEvent::Type type = event->type();
  const bool drags = type == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
  if (activating_press_ == kExpected && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
    activating_press_ = kHeld;
    return true;
  }
  if (activating_press_ == kHeld && (type == QEvent::MouseButtonRelease || drags)) {
    if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
      activating_press_ = kNone;
    }
    return true;
  }
  if (type == QEvent::MouseMove && !drags) {
    activating_press_ = kNone;  // a press that went elsewhere, such as to the window's title
    CancelDrags();
  }
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
    const QCursor pointer = PointerAt(static_cast<QMouseEvent*>(event)->pos()).value_or(Qt::ArrowCursor);
    if (pointer != cursor()) setCursor(pointer);
  }
  return handled;
}

void ClrMngPlot::resizeEvent(QResizeEvent* /*event*/) { FollowSize(); }

void ClrMngPlot::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && cursors_.Press(event->pos(), HasShift(*event))) update();
}

void ClrMngPlot::mouseMoveEvent(QMouseEvent* event) {
  if (cursors_.DragTo(event->pos(), HasShift(*event))) update();
}

void ClrMngPlot::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) cursors_.Release();
}

void ClrMngPlot::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta != 0 && cursors_.Nudge(delta > 0, HasShift(*event))) update();
}

void ClrMngPlot::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_C && cursors_.Toggle(HasShift(*event) ? 1 : 0)) return update();
  QWidget::keyPressEvent(event);
}

}  // namespace korvane
