#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "Lumet/plots/simple_plot.h"

// How a simple plot follows the mouse and the keys.

namespace korvane::lumet {

simpleaxis* SimplePlot::DraggedMarker() const {
  for (simpleaxis* axis : trace_axes()) {
    if (axis->marker_drag) return axis;
  }
  return nullptr;
}

std::optional<QCursor> SimplePlot::PointerAt(QPoint point) const {
  if (DraggedMarker()) return Qt::SizeVerCursor;
  for (const simpleaxis* axis : trace_axes()) {
    if (axis->marker.contains(point)) return Qt::SizeVerCursor;
  }
  if (pan_ || bar_drag_) return drag_pointer();
  if (pos_bar_shown_ && bar_window_.contains(point)) return hover_pointer();
  return ClrMngPlot::PointerAt(point);
}

void SimplePlot::CancelDrags() {
  ClrMngPlot::CancelDrags();
  for (simpleaxis* axis : trace_axes()) axis->marker_drag.reset();
  pan_.reset();
  bar_drag_.reset();
}

void SimplePlot::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  ClrMngPlot::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->pos();
  if (area().rect.Contains(point.x(), point.y())) {
    if (IsAreaSelection()) {
      BeginSelection(point.x());
    } else if (!cursors().IsHandleDragged() && !cursors().HandleAt(point)) {
      pan_ = point;
    }
  }
  for (simpleaxis* axis : trace_axes()) axis->marker_drag.reset();
  for (simpleaxis* axis : trace_axes()) {
    if (axis->marker.contains(point)) {
      axis->marker_drag = point;
      pan_.reset();
      break;
    }
  }
  bar_drag_.reset();
  if (pos_bar_shown_ && bar_window_.contains(point)) bar_drag_ = point;
}

void SimplePlot::mouseMoveEvent(QMouseEvent* event) {
  ClrMngPlot::mouseMoveEvent(event);
  const QPoint point = event->pos();
  if (simpleaxis* axis = DraggedMarker()) {
    const int reference = axis->ReferenceRow();
    if (reference < axis->GetTopPixel()) {
      MoveTraceOffset(*axis, axis->GetSpan() * (axis->GetTopPixel() - reference) / axis->GetPixelHeight());
    } else if (reference > axis->GetBottomPixel()) {
      MoveTraceOffset(*axis, -axis->GetSpan() * (reference - axis->GetBottomPixel()) / axis->GetPixelHeight());
    } else {
      MoveTraceOffset(*axis, axis->GetSpan() * (point.y() - axis->marker_drag->y()) / axis->GetPixelHeight());
    }
    axis->marker_drag = point;
    return;
  }
  if (IsAreaSelection() && selection() && (event->buttons() & Qt::LeftButton)) {
    DragSelectionTo(point.x());
    return;
  }
  if (pan_) {
    ScrollPixels(pan_->x() - point.x());
    for (simpleaxis* axis : trace_axes()) {
      axis->scale().Move(axis->GetSpan() * (point.y() - pan_->y()) / std::max(1, axis->GetPixelHeight()));
      UpdateCursorsForAxis(*axis);
    }
    pan_ = point;
    emit TimeWindowMoved();
    update();
    return;
  }
  if (bar_drag_) {
    ScrollPixels(point.x() - bar_drag_->x());
    bar_drag_ = point;
    emit TimeWindowMoved();
  }
}

void SimplePlot::mouseReleaseEvent(QMouseEvent* event) {
  ClrMngPlot::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const bool redraw = DraggedMarker() || bar_drag_;
  for (simpleaxis* axis : trace_axes()) axis->marker_drag.reset();
  pan_.reset();
  bar_drag_.reset();
  if (redraw) update();
}

void SimplePlot::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      ScrollPixels(event->key() == Qt::Key_Left ? 1 : -1);
      emit TimeWindowMoved();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      for (simpleaxis* axis : trace_axes()) {
        const double pixel = axis->GetSpan() / std::max(1, axis->GetPixelHeight());
        MoveTraceOffset(*axis, event->key() == Qt::Key_Up ? -pixel : pixel);
      }
      return;
    default: ClrMngPlot::keyPressEvent(event);
  }
}

void SimplePlot::contextMenuEvent(QContextMenuEvent* event) {
  setFocus(Qt::MouseFocusReason);
  event->ignore();  // the view shows its menu
}

}  // namespace korvane::lumet
