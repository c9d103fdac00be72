#pragma once

namespace korvane::brasko {

/// How the desktop bar hides at the top edge of the screen: a bar let go with its top at most `kDockedTop` pixels
/// below the edge slides up until less than `kStrip` pixels of it show, comes down while the mouse rests on that
/// strip, and goes up again once the mouse has left it. Only where it is let go says whether it hides; dragging it
/// further down ends that. No Qt: the window feeds it its events and moves as told.
class BarSlide {
 public:
  enum class Motion { kNone, kUp, kDown };

  static constexpr int kDockedTop = 2;
  static constexpr int kStrip = 14;
  /// Sliding down stops once the top is no more than this far above the edge.
  static constexpr int kLowestHiddenTop = -7;
  static constexpr int kStepPixels = 8;
  static constexpr int kStepMs = 20;
  static constexpr int kCheckMs = 500;

  /// The mouse button went down on the bar, which may now be dragged.
  void Press();
  /// It came up, with the bar's top there.
  void Release(int top);
  /// The regular look whether the mouse is on the bar.
  void Check(bool mouse_inside);
  /// One step of the slide: the pixels by which the bar moves down (negative: up).
  [[nodiscard]] int Step(int top, int bottom);

  Motion motion() const { return motion_; }
  bool IsParked() const { return parked_; }

 private:
  Motion motion_ = Motion::kNone;
  bool pressed_ = false;
  bool parked_ = false;
};

}  // namespace korvane::brasko
