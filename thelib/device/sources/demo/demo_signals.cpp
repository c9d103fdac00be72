#include "device/sources/demo/demo_signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/numbers.h"

namespace korvane {
namespace {

constexpr int kFullTurn = 360;

/// How far into its period a shape is at phase 0, where it rises through zero or, the square, has just risen.
int StartDegrees(DemoShape shape) {
  switch (shape) {
    case DemoShape::kTriangle: return 90;
    case DemoShape::kRisingSawtooth:
    case DemoShape::kFallingSawtooth: return 180;
    default: return 0;
  }
}

/// Plays a periodic signal. Its position counts in whole steps, `rate` to a period, so the period is exact and never
/// drifts even where it is no whole number of samples.
class Oscillator {
 public:
  Oscillator(const CBasicWave& wave, std::uint32_t rate)
      : shape_(wave.shape), amplitude_(wave.amplitude_mv), rate_(rate), step_(wave.frequency_hz) {
    if (silent()) return;
    const auto degrees =
        static_cast<std::uint64_t>((wave.phase_degrees % kFullTurn + kFullTurn + StartDegrees(shape_)) % kFullTurn);
    if (shape_ == DemoShape::kSine) {
      sine_phase_ = 2 * std::numbers::pi * static_cast<double>(degrees) / kFullTurn;
    } else {
      // The shapes with corners shift by whole samples.
      position_ = degrees * rate_ / (kFullTurn * step_) * step_;
    }
    high_steps_ = wave.duty * static_cast<double>(rate_);
    if (rate_ % step_ == 0) {
      const auto step = static_cast<double>(step_);
      high_steps_ = static_cast<double>(TruncateTolerant<std::int64_t>(high_steps_ / step)) * step;
    }
  }

  double Next() {
    if (silent()) return 0;
    const double value = ValueAt(static_cast<double>(position_));
    position_ = (position_ + step_) % rate_;
    return value;
  }

 private:
  bool silent() const { return step_ == 0 || step_ >= rate_; }

  double ValueAt(double position) const {
    const auto period = static_cast<double>(rate_);
    switch (shape_) {
      case DemoShape::kTriangle: return amplitude_ * (4 * std::min(position, period - position) - period) / period;
      case DemoShape::kRisingSawtooth: return Ramp(position);
      case DemoShape::kFallingSawtooth: return -Ramp(position);
      case DemoShape::kSquare: return position < high_steps_ ? amplitude_ : -amplitude_;
      default: return amplitude_ * std::sin(2 * std::numbers::pi * position / period + sine_phase_);
    }
  }

  /// Reaches its peak one sample before the period ends.
  double Ramp(double position) const {
    const auto length = static_cast<double>(rate_ - step_);
    return amplitude_ * (2 * std::min(position, length) - length) / length;
  }

  DemoShape shape_;
  double amplitude_;
  std::uint64_t rate_;
  std::uint64_t step_;
  std::uint64_t position_ = 0;
  double sine_phase_ = 0;
  double high_steps_ = 0;
};

std::int32_t Combine(CombineMode mode, double sample, double value) {
  switch (mode) {
    case CombineMode::kAdd: return Truncate(sample + value);
    case CombineMode::kSubtract: return Truncate(sample - value);
    case CombineMode::kMultiply: return Truncate(sample * value);
    default: return Truncate(value);
  }
}

}  // namespace

int CBasicCreatWave::AddWave(CBasicWave wave) {
  const std::lock_guard lock(mutex_);
  wave.id = next_id_++;
  return waves_.emplace_back(wave).id;
}

bool CBasicCreatWave::UpdateWave(int id, CBasicWave wave) {
  const std::lock_guard lock(mutex_);
  const auto found = std::ranges::find(waves_, id, &CBasicWave::id);
  if (found == waves_.end()) return false;
  wave.id = id;
  wave.combine = CombineMode::kReplace;
  *found = wave;
  return true;
}

void CBasicCreatWave::SetWaves(std::vector<CBasicWave> waves) {
  const std::lock_guard lock(mutex_);
  waves_ = std::move(waves);
  for (CBasicWave& wave : waves_) wave.id = next_id_++;
}

std::vector<CBasicWave> CBasicCreatWave::waves() const {
  const std::lock_guard lock(mutex_);
  return waves_;
}

void CBasicCreatWave::SetOffset(std::int32_t millivolts) {
  const std::lock_guard lock(mutex_);
  offset_mv_ = millivolts;
}

std::int32_t CBasicCreatWave::offset_mv() const {
  const std::lock_guard lock(mutex_);
  return offset_mv_;
}

void CBasicCreatWave::Generate(std::uint32_t sample_rate, std::span<std::int32_t> millivolts) {
  const std::lock_guard lock(mutex_);
  std::ranges::fill(millivolts, 0);
  for (const CBasicWave& wave : waves_) {
    const double attenuation = std::pow(10.0, wave.attenuation_db / 10);
    const std::int64_t peak = std::abs(std::int64_t{wave.amplitude_mv});
    std::uniform_int_distribution<std::int64_t> uniform(-peak, peak);
    Oscillator oscillator(wave, sample_rate);
    for (std::int32_t& sample : millivolts) {
      const double value =
          wave.shape == DemoShape::kWhiteNoise ? static_cast<double>(uniform(noise_)) : oscillator.Next();
      sample = Combine(wave.combine, sample, Truncate(value / attenuation));
    }
  }
  for (std::int32_t& sample : millivolts) sample = Combine(CombineMode::kAdd, sample, offset_mv_);
}

}  // namespace korvane
