#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <span>
#include <vector>

namespace korvane {

/// The editors list the shapes in an order of their own: they map their names to these, never their positions.
enum class DemoShape { kSine, kTriangle, kRisingSawtooth, kFallingSawtooth, kSquare, kWhiteNoise };

/// How a signal joins those before it in its channel.
enum class CombineMode { kAdd = 0, kSubtract = 1, kMultiply = 2, kReplace = 3 };

/// One signal of a demo channel.
struct CBasicWave {
  DemoShape shape = DemoShape::kSine;
  std::int32_t amplitude_mv = 0;   ///< The peak.
  std::uint32_t frequency_hz = 0;  ///< At 0, or from the sample rate on, a periodic shape is silent.
  std::int32_t phase_degrees = 0;
  CombineMode combine = CombineMode::kReplace;
  double attenuation_db = 0;  ///< Every 10 dB divide the amplitude by ten.
  double duty = 0.5;          ///< The high share of a square's period.
  int id = -1;                ///< Given by the channel.

  bool operator==(const CBasicWave&) const = default;
};

/// One demo channel: a list of signals and an offset. Any thread may edit it; the next frame shows the change.
class CBasicCreatWave {
 public:
  /// Appends a signal and returns its id. Ids are never used twice.
  int AddWave(CBasicWave wave);
  /// Changes a signal, which then replaces those before it. False if there is none with that id.
  bool UpdateWave(int id, CBasicWave wave);
  /// Exchanges the whole list in one step, so that no frame shows half of it.
  void SetWaves(std::vector<CBasicWave> waves);
  std::vector<CBasicWave> waves() const;

  void SetOffset(std::int32_t millivolts);
  std::int32_t offset_mv() const;

  /// Fills `millivolts`, with every signal starting from its phase. Sums and products saturate.
  void Generate(std::uint32_t sample_rate, std::span<std::int32_t> millivolts);

 private:
  mutable std::mutex mutex_;
  std::vector<CBasicWave> waves_;
  int next_id_ = 0;
  std::int32_t offset_mv_ = 0;
  std::mt19937 noise_{std::random_device{}()};
};

}  // namespace korvane
