#pragma once

#include <algorithm>
#include <array>

#include "device/sources/demo/demo_signals.h"

namespace korvane::halvard {

/// The demo source's shape for each entry of `kGeneratorWaves` but the last, "Mix".
inline constexpr std::array kDemoShapes{
    DemoShape::kSine,           DemoShape::kSquare,          DemoShape::kTriangle,
    DemoShape::kRisingSawtooth, DemoShape::kFallingSawtooth, DemoShape::kWhiteNoise};

inline constexpr int kMixWave = static_cast<int>(kDemoShapes.size());

/// The code in `kGeneratorWaves`.
constexpr int WaveOf(DemoShape shape) {
  return static_cast<int>(std::ranges::find(kDemoShapes, shape) - kDemoShapes.begin());
}

}  // namespace korvane::halvard
