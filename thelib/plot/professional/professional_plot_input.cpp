#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "plot/professional/professional_plot.h"

namespace korvane {

professionalaxis* ProfessionalPlot::AxisAt(QPoint point, QRect LabelColumn::*part) const {
  for (professionalaxis* axis : trace_axes()) {
    if ((axis->column().*part).contains(point)) return axis;
  }
  return nullptr;
}

bool ProfessionalPlot::IsOnPosBarWindow(QPoint point) const {
  const std::optional<WavePosBar> bar = GetPosBar();
  return bar && korvane::IsOnPosBarWindow(*bar, point.x(), point.y());
}

// Whether the mouse works the axes here, and neither a cursor nor the selection.
bool ProfessionalPlot::IsAreaFreeAt(QPoint point) const {
  return Contains(area().rect, point) && !IsAreaSelection() && !cursors().active() && !cursors().LineAt(point);
}

std::optional<QCursor> ProfessionalPlot::PointerAt(QPoint point) const {
  if (gesture_ && gesture_->moved) {
    if (!gesture_->trace.empty()) return drag_pointer();
    // The bar's window follows the mouse under the plain pointer.
    if (gesture_->target == Gesture::Target::kPosBar) return std::nullopt;
  }
  if (auto over_cursor = ClrMngPlot::PointerAt(point)) return over_cursor;
  if (AxisAt(point, &LabelColumn::labels) || IsOnPosBarWindow(point)) return hover_pointer();
  return std::nullopt;
}

std::optional<ProfessionalPlot::Gesture> ProfessionalPlot::BeginGesture(QPoint point, Qt::MouseButton button) const {
  using enum Gesture::Target;
  if (button != Qt::LeftButton && button != Qt::RightButton) return std::nullopt;
  if (IsAreaFreeAt(point)) return Gesture{kArea, button, point};
  if (const professionalaxis* axis = AxisAt(point, &LabelColumn::labels)) {
    return Gesture{kLabels, button, point, axis->name()};
  }
  if (button != Qt::LeftButton) return std::nullopt;
  if (IsAreaSelection() && Contains(area().rect, point)) return Gesture{kSelection, button, point};
  if (IsOnPosBarWindow(point)) return Gesture{kPosBar, button, point};
  return std::nullopt;
}

void ProfessionalPlot::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  // Asked first: the press may move or release a cursor, and is then not meant for the axes too.
  gesture_ = BeginGesture(event->pos(), event->button());
  ClrMngPlot::mousePressEvent(event);
  if (gesture_ && gesture_->target == Gesture::Target::kSelection) BeginSelection(event->pos().x());
}

void ProfessionalPlot::mouseMoveEvent(QMouseEvent* event) {
  ClrMngPlot::mouseMoveEvent(event);
  const QPoint point = event->pos();
  if (!gesture_ || point == gesture_->last) return;
  const QPoint moved = point - gesture_->last;
  switch (gesture_->target) {
    case Gesture::Target::kArea:
      if (gesture_->button != Qt::LeftButton || !IsAreaFreeAt(point)) return;
      DragArea(point);
      break;
    case Gesture::Target::kLabels:
      if (auto* axis = FindTraceAxis(gesture_->trace)) MoveTraceOffset(*axis, axis->PixelsToValue(moved.y()));
      break;
    case Gesture::Target::kSelection: DragSelectionTo(point.x()); break;
    case Gesture::Target::kPosBar:
      if (const auto bar = GetPosBar()) ShiftTimeAxis(PosBarDragDistance(*bar, layout_.pos_bar, moved.x()));
      break;
  }
  gesture_->last = point;
  gesture_->moved = true;
}

void ProfessionalPlot::DragArea(QPoint point) {
  const QPoint from = gesture_->last;
  professionalaxis* axis = ChooseDraggedAxis(from, point);
  ScrollTimeAxis(from.x() - point.x());
  if (!axis) return;
  gesture_->trace = axis->name();
  if (point.y() != from.y()) MoveTraceOffset(*axis, axis->PixelsToValue(point.y() - from.y()));
}

professionalaxis* ProfessionalPlot::ChooseDraggedAxis(QPoint from, QPoint to) const {
  if (professionalaxis* nearest = FindTraceAxis(FindNearestTrace(from))) return nearest;
  const std::vector<professionalaxis*> traces = trace_axes();
  if (traces.size() == 1) return traces.front();
  const Side side = to.x() > (area().rect.left + area().rect.right) / 2 ? Side::kRight : Side::kLeft;
  const auto first = std::ranges::find(traces, side, [](const professionalaxis* axis) { return axis->column().side; });
  return first == traces.end() ? nullptr : *first;
}

void ProfessionalPlot::mouseReleaseEvent(QMouseEvent* event) {
  ClrMngPlot::mouseReleaseEvent(event);
  if (!gesture_ || gesture_->button != event->button()) return;
  const Gesture gesture = *std::exchange(gesture_, std::nullopt);
  if (!gesture.moved && event->pos() == gesture.last) Click(gesture);
}

void ProfessionalPlot::CancelDrags() {
  ClrMngPlot::CancelDrags();
  gesture_.reset();
}

void ProfessionalPlot::Click(const Gesture& gesture) {
  const bool closer = gesture.button == Qt::LeftButton;
  const auto [x, y] = gesture.last;
  if (gesture.target == Gesture::Target::kArea) {
    closer ? ZoomTimeAxisInAt(x) : ZoomTimeAxisOutAt(x);
  } else if (professionalaxis* axis = FindTraceAxis(gesture.trace)) {
    closer ? DecreaseScale(*axis, y) : IncreaseScale(*axis, y);
  }
}

void ProfessionalPlot::wheelEvent(QWheelEvent* event) {
  ClrMngPlot::wheelEvent(event);
  // A touch pad sends dozens of events for one stroke.
  const int delta = event->pixelDelta().isNull() ? event->angleDelta().y() : touch_pad_.Add(event->angleDelta().y());
  if (delta == 0) return;
  const QPoint point = event->position().toPoint();
  if (Contains(area().rect, point)) {
    if (!cursors().active()) delta > 0 ? ZoomTimeAxisInAt(point.x()) : ZoomTimeAxisOutAt(point.x());
  } else if (professionalaxis* axis = AxisAt(point, &LabelColumn::panel)) {
    delta > 0 ? DecreaseScale(*axis, point.y()) : IncreaseScale(*axis, point.y());
  }
}

void ProfessionalPlot::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: return ScrollTimeAxis(1);
    case Qt::Key_Right: return ScrollTimeAxis(-1);
    case Qt::Key_Up:
    case Qt::Key_Down:
      for (professionalaxis* axis : trace_axes()) {
        MoveTraceOffset(*axis, axis->PixelsToValue(event->key() == Qt::Key_Up ? -1 : 1));
      }
      return;
    default: ClrMngPlot::keyPressEvent(event);
  }
}

void ProfessionalPlot::contextMenuEvent(QContextMenuEvent* event) {
  event->setAccepted(event->reason() == QContextMenuEvent::Mouse &&
                     BeginGesture(event->pos(), Qt::RightButton).has_value());
}

}  // namespace korvane
