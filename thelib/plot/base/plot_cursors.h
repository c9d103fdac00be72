#pragma once

#include <QPoint>
#include <array>
#include <optional>
#include <string>

#include "plot/axes/time_axis.h"
#include "plot/axes/value_axis.h"
#include "plot/base/plot_area.h"
#include "plot/drawing/plot_fonts.h"
#include "plot/drawing/pointers.h"

namespace korvane {

enum class CursorMode {
  kOff,
  kTime,   ///< Two vertical lines that read the horizontal axis.
  kValue,  ///< Two horizontal lines that read their traces' axes.
  kTrack,  ///< Time cursors that also mark their traces' values.
};

struct PlotCursor {
  std::string source = "CH1";  ///< The name of its trace.
  int position = 0;            ///< A column, or a row in value mode. It may lie outside the plot area.
  double value = 0;            ///< In the units of its axis: decades on a logarithmic one.
};

/// The two measurement cursors of a plot: where they are and how the user moves them. Index 0 is "Cur1".
class PlotCursors {
 public:
  static constexpr int kCount = 2;

  /// The cursors go on reading the four records.
  PlotCursors(const PlotAreaInfo& area, const basictimeaxis& time_axis, const ValueAxes& axes, const PlotFonts& fonts);

  const PlotCursor& operator[](int index) const { return cursors_[index]; }
  CursorMode mode() const { return mode_; }
  bool shown() const { return mode_ != CursorMode::kOff; }
  /// Whether clicks in the plot area, the wheel and the key act on the cursors. Their handles can always be dragged.
  bool enabled() const { return enabled_; }
  /// The cursor that clicks and the wheel move. While there is one, they neither zoom nor scroll.
  std::optional<int> active() const { return shown() && active_ != kNoCursor ? std::optional(active_) : std::nullopt; }

  /// Puts the cursors two divisions either side of the middle. In value mode the first becomes active.
  void Show(CursorMode mode);
  void Enable(bool enabled);
  void Deactivate() { active_ = kNoCursor; }
  /// The cursor stays where it is and reads the new trace.
  void Bind(int index, std::string source);
  /// With `as_pair` the other cursor keeps its distance.
  void Move(int index, int position, bool as_pair = false);
  /// After an axis or the layout changed: the cursors keep their values and find their pixels anew.
  void FollowAxes();

  /// The pentagon by which a cursor is dragged. That of a cursor outside the area is parked at the nearer edge.
  Pointer Handle(int index) const;
  bool IsInsideArea(int index) const;
  std::optional<int> HandleAt(QPoint point) const;
  std::optional<int> LineAt(QPoint point) const;
  bool IsHandleDragged() const { return dragged_.has_value(); }

  // Gestures. Each answers whether the cursors reacted.
  bool Press(QPoint point, bool as_pair);
  bool DragTo(QPoint point, bool as_pair);
  void Release();
  /// One pixel right or up, or the other way.
  bool Nudge(bool forward, bool as_pair);
  bool Toggle(int index);

 private:
  static constexpr int kNoCursor = -1;

  bool reads_values() const { return mode_ == CursorMode::kValue; }
  int PositionOf(QPoint point) const { return reads_values() ? point.y() : point.x(); }
  void Place(int index, int position);

  const PlotAreaInfo& area_;
  const basictimeaxis& time_axis_;
  const ValueAxes& axes_;
  const PlotFonts& fonts_;

  std::array<PlotCursor, kCount> cursors_;
  CursorMode mode_ = CursorMode::kOff;
  bool enabled_ = false;
  /// A plain index that always holds a number: an empty optional leaves its value unset, and the optimiser may compare
  /// that value before it looks whether there is one.
  int active_ = kNoCursor;
  std::optional<int> dragged_;
  bool pressed_in_area_ = false;
};

}  // namespace korvane
