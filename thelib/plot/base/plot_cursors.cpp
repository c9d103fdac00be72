#include "plot/base/plot_cursors.h"

namespace korvane {
namespace {

constexpr int kDivisionsFromMiddle = 2;
constexpr int kLineReach = 5;
constexpr int kHandleReach = 2;

// In font heights.
constexpr double kHandleWidth = 0.45;
constexpr double kHandleLength = 0.6;
constexpr double kHandleShoulder = 0.2;
constexpr double kParkedAbove = 0.45;
constexpr double kParkedBeside = 1.2;

}  // namespace

PlotCursors::PlotCursors(const PlotAreaInfo& area, const basictimeaxis& time_axis, const ValueAxes& axes,
                         const PlotFonts& fonts)
    : area_(area), time_axis_(time_axis), axes_(axes), fonts_(fonts) {}

void PlotCursors::Show(CursorMode mode) {
  mode_ = mode;
  active_ = reads_values() ? 0 : kNoCursor;
  Release();
  if (!shown()) return;
  const PixelRect& rect = area_.rect;
  const int middle = (reads_values() ? rect.top + rect.bottom : rect.left + rect.right) / 2;
  const int distance = reads_values() ? rect.height() * kDivisionsFromMiddle / area_.divisions_down
                                      : rect.width() * kDivisionsFromMiddle / area_.divisions_across;
  Place(0, middle - distance);
  Place(1, middle + distance);
}

void PlotCursors::Enable(bool enabled) {
  enabled_ = enabled;
  if (!enabled) Deactivate();
}

void PlotCursors::Bind(int index, std::string source) {
  cursors_[index].source = std::move(source);
  if (reads_values()) Place(index, cursors_[index].position);
}

void PlotCursors::Move(int index, int position, bool as_pair) {
  const int other = 1 - index;
  if (as_pair) Place(other, cursors_[other].position + position - cursors_[index].position);
  Place(index, position);
}

void PlotCursors::Place(int index, int position) {
  PlotCursor& cursor = cursors_[index];
  cursor.position = position;
  if (reads_values()) {
    const basicaxis_value* axis = FindAxis(axes_, cursor.source);
    cursor.value = axis ? axis->PixelToValue(position) : 0;
  } else {
    cursor.value = time_axis_.ColumnToValue(position);
  }
}

void PlotCursors::FollowAxes() {
  if (!shown()) return;
  for (PlotCursor& cursor : cursors_) {
    if (!reads_values()) {
      cursor.position = time_axis_.ValueToColumn(cursor.value);
    } else if (const basicaxis_value* axis = FindAxis(axes_, cursor.source)) {
      cursor.position = axis->ValueToPixel(cursor.value);
    }
  }
}

bool PlotCursors::IsInsideArea(int index) const {
  const int position = cursors_[index].position;
  const PixelRect& rect = area_.rect;
  return reads_values() ? rect.top < position && position < rect.bottom : rect.left < position && position < rect.right;
}

Pointer PlotCursors::Handle(int index) const {
  const auto pointer = [this](int x, int y, Direction direction) {
    return Pointer{.tip = {x, y},
                   .direction = direction,
                   .half_width = ToPixel(kHandleWidth * fonts_.height()) / 2,
                   .length = ToPixel(kHandleLength * fonts_.height()),
                   .shoulder = ToPixel(kHandleShoulder * fonts_.height())};
  };
  const int position = cursors_[index].position;
  const PixelRect& rect = area_.rect;
  if (reads_values()) {
    if (IsInsideArea(index)) return pointer(rect.right, position, Direction::kLeft);
    const int x = ToPixel(rect.right + kParkedBeside * fonts_.height());
    return position >= rect.bottom ? pointer(x, rect.bottom, Direction::kDown) : pointer(x, rect.top, Direction::kUp);
  }
  if (IsInsideArea(index)) return pointer(position, rect.top, Direction::kDown);
  const int y = ToPixel(rect.top - kParkedAbove * fonts_.height());
  return position >= rect.right ? pointer(rect.right, y, Direction::kRight) : pointer(rect.left, y, Direction::kLeft);
}

std::optional<int> PlotCursors::HandleAt(QPoint point) const {
  if (!shown() || Contains(area_.rect, point)) return std::nullopt;
  for (int index = 0; index < kCount; ++index) {
    const QRect reach = Handle(index).HitRect().adjusted(-kHandleReach, -kHandleReach, kHandleReach, kHandleReach);
    if (reach.contains(point)) return index;
  }
  return std::nullopt;
}

std::optional<int> PlotCursors::LineAt(QPoint point) const {
  if (!shown() || !Contains(area_.rect, point)) return std::nullopt;
  for (int index = 0; index < kCount; ++index) {
    const int distance = PositionOf(point) - cursors_[index].position;
    if (-kLineReach <= distance && distance < kLineReach) return index;
  }
  return std::nullopt;
}

bool PlotCursors::Press(QPoint point, bool as_pair) {
  if (!Contains(area_.rect, point)) {
    dragged_ = HandleAt(point);
    if (dragged_ && enabled_) active_ = *dragged_;
    return dragged_.has_value();
  }
  if (!enabled_ || !shown()) return false;
  pressed_in_area_ = true;
  if (const auto line = LineAt(point)) Toggle(*line);
  DragTo(point, as_pair);
  return true;
}

bool PlotCursors::DragTo(QPoint point, bool as_pair) {
  const bool follows_in_area = enabled_ && pressed_in_area_ && Contains(area_.rect, point);
  const std::optional<int> moved = follows_in_area ? active() : dragged_;
  if (moved) Move(*moved, PositionOf(point), as_pair);
  return moved.has_value();
}

void PlotCursors::Release() {
  pressed_in_area_ = false;
  dragged_.reset();
}

bool PlotCursors::Nudge(bool forward, bool as_pair) {
  if (!enabled_ || !active()) return false;
  Move(active_, cursors_[active_].position + (forward != reads_values() ? 1 : -1), as_pair);
  return true;
}

bool PlotCursors::Toggle(int index) {
  if (!enabled_ || !shown()) return false;
  active_ = active_ == index ? kNoCursor : index;
  return true;
}

}  // namespace korvane
