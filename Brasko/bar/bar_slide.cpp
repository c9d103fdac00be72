#include "Brasko/bar/bar_slide.h"

namespace korvane::brasko {

void BarSlide::Press() {
  pressed_ = true;
  motion_ = Motion::kNone;
}

void BarSlide::Release(int top) {
  pressed_ = false;
  if (top > kDockedTop) {
    parked_ = false;
  } else if (!parked_) {
    motion_ = Motion::kUp;
  }
}

void BarSlide::Check(bool mouse_inside) {
  if (!parked_ || pressed_) return;
  motion_ = mouse_inside ? Motion::kDown : Motion::kUp;
}

int BarSlide::Step(int top, int bottom) {
  switch (motion_) {
    case Motion::kUp:
      if (bottom >= kStrip) return -kStepPixels;
      parked_ = true;
      break;
    case Motion::kDown:
      if (top < kLowestHiddenTop) return kStepPixels;
      break;
    case Motion::kNone: return 0;
  }
  motion_ = Motion::kNone;
  return 0;
}

}  // namespace korvane::brasko
