#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dsp/pipeline/waveform_result.h"
#include "numeric/fft/fft_engine.h"
#include "numeric/fft/harmonics.h"
#include "numeric/fft/spectrum.h"
#include "numeric/window/window.h"
#include "platform/line_aligned.h"

namespace korvane {

inline constexpr std::size_t kMinTransformLength = 8;
inline constexpr std::size_t kMaxTransformLength = 1048576;

/// The power of two between the limits above that stands in for `length`.
std::size_t TransformLength(std::size_t length);

enum class SpectrumStyle : std::uint32_t { kMagnitude = 1, kAverage = 2, kPeakHold = 4 };

/// What a spectrum is made of, and how.
struct SpectrumKey {
  FilteredSource input{};
  AmplitudeUnit amplitude_unit = AmplitudeUnit::kVrms;
  PhaseUnit phase_unit = PhaseUnit::kRadians;
  WindowType window = WindowType::kBlackman;
  double window_parameter = 0;
  std::size_t length = 262144;  ///< A shorter record is windowed and scaled as it is, then padded with zeros.

  bool operator==(const SpectrumKey&) const = default;
};

/// What a spectrum consumer asks for.
struct FftRequest {
  SpectrumKey spectrum{};
  SpectrumStyle style = SpectrumStyle::kMagnitude;
  bool phase_on = false;

  bool operator==(const FftRequest&) const = default;
};

/// A transform of one length, with room for the bins of a spectrum that has phases. The spectra of that length that
/// one thread calculates share it: the later ones find its tables and its work space in the cache where the first one
/// left them, and all of them together take the room of one.
struct SpectrumTransform {
  explicit SpectrumTransform(std::size_t points) : length(points) {}
  std::size_t key() const { return length; }

  std::size_t length;
  FftEngine engine;
  // Bins 0 to length / 2 of the spectrum being calculated, when it has phases; those of others go straight into
  // their magnitudes.
  LineDoubles re;
  LineDoubles im;
};

/// The spectrum of the latest frame with samples: half as many bins as the transform has points.
class PinyuInfo {
 public:
  /// `transform` is shared with the spectra of the same length that are calculated on the same thread.
  PinyuInfo(SpectrumKey key, std::shared_ptr<const BoxingFilterInfo> waveform,
            std::shared_ptr<SpectrumTransform> transform);

  const SpectrumKey& key() const { return key_; }
  const BoxingFilterInfo& waveform() const { return *waveform_; }
  const HarmonicInfo& harmonics() const { return harmonics_; }
  /// In the amplitude unit. A sine on a bin reads its RMS value whatever the window, and bin 0 the DC level.
  std::span<const double> magnitudes() const { return magnitudes_; }
  /// Zeros until they are asked for.
  std::span<const double> phases() const { return phases_; }

  void EnablePhases() { phase_on_ = true; }
  void Update();

  /// Swaps the magnitudes with `buffer`, if it holds as many, in place of a copy; the next Update writes into what
  /// they got. Until then they are void, and Restore makes them anew.
  bool HandOverMagnitudes(LineDoubles& buffer);
  /// Makes the magnitudes of the latest frame anew if they were handed over, the same as before.
  void Restore();

 private:
  /// The samples to transform, and window_ for them.
  std::span<const double> WindowedSamples();

  SpectrumKey key_;
  std::shared_ptr<const BoxingFilterInfo> waveform_;
  bool phase_on_ = false;
  std::shared_ptr<SpectrumTransform> transform_;
  std::shared_ptr<const WindowTable> window_;
  LineDoubles magnitudes_;
  LineDoubles phases_;
  bool handed_over_ = false;
  HarmonicInfo harmonics_;
  double main_lobe_;                     ///< Of the window asked for, in bins of its own length.
  double lobe_half_width_ = main_lobe_;  ///< Of the window used.
};

/// A spectrum in a display style. Average and peak hold work on the values as shown, in decibels and on phases too.
class PinyuInfoEx {
 public:
  struct Key {
    SpectrumKey spectrum;
    SpectrumStyle style;

    bool operator==(const Key&) const = default;
  };

  PinyuInfoEx(std::shared_ptr<PinyuInfo> spectrum, SpectrumStyle style);

  Key key() const { return {spectrum_->key(), style_}; }
  const PinyuInfo& spectrum() const { return *spectrum_; }
  const BoxingFilterInfo& waveform() const { return spectrum_->waveform(); }
  const SbqCalMsg& record() const { return waveform().record(); }

  std::span<const double> GetMagnitudes() const { return holds() ? held_magnitudes_ : spectrum_->magnitudes(); }
  std::span<const double> GetPhases() const { return holds() ? held_phases_ : spectrum_->phases(); }
  std::size_t GetCount() const { return GetMagnitudes().size(); }

  bool touched() const { return waveform().touched(); }
  bool phase_on() const { return phase_on_; }
  /// Whether GetMagnitudes() hold a spectrum: an average or a peak hold has none before its first frame.
  bool has_spectrum() const { return !holds() || has_history_; }
  /// Starts the history anew if it has no phases.
  void EnablePhases();
  void ResetHistory() { has_history_ = false; }
  void Update();

  /// For the one consumer that reads this result, during its call with a frame: swaps the magnitudes of a plain
  /// spectrum with `buffer`, which holds as many, in place of a copy. Answers false, and swaps nothing, for a
  /// consumer that shares the result with others, outside that call, for an average or a peak hold, and for a buffer
  /// of another size.
  bool HandOverMagnitudes(LineDoubles& buffer) const {
    return hand_over_allowed_ && !holds() && spectrum_->HandOverMagnitudes(buffer);
  }
  /// Set by the pipeline around the call of the result's only consumer.
  void AllowHandOver(bool allowed) { hand_over_allowed_ = allowed; }

 private:
  bool holds() const { return style_ != SpectrumStyle::kMagnitude; }
  void Hold(std::span<const double> latest, std::span<double> held) const;

  std::shared_ptr<PinyuInfo> spectrum_;
  SpectrumStyle style_;
  bool phase_on_ = false;
  bool has_history_ = false;
  bool hand_over_allowed_ = false;
  std::uint32_t held_sample_rate_ = 0;
  LineDoubles held_magnitudes_;
  LineDoubles held_phases_;
};

}  // namespace korvane
