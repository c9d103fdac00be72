#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace korvane {

/// The traces of a waveform view. All but the last are measured, and can be the source of a spectrum or correlation.
enum class WaveTrace { kCh1, kCh2, kMath, kRef };
/// The traces of a spectrum view.
enum class FftTrace { kFft1, kFft2 };

inline constexpr std::array kMeasuredTraces{WaveTrace::kCh1, WaveTrace::kCh2, WaveTrace::kMath};
inline constexpr std::array kFftTraces{FftTrace::kFft1, FftTrace::kFft2};

inline constexpr auto kWaveTraceNames = std::to_array<std::string_view>({"CH1", "CH2", "Math", "Ref"});
inline constexpr auto kFftTraceNames = std::to_array<std::string_view>({"FFT1", "FFT2"});
inline constexpr std::string_view kCorrelationTraceName = "Cor";

constexpr std::string_view TraceName(WaveTrace trace) { return kWaveTraceNames[static_cast<std::size_t>(trace)]; }
constexpr std::string_view TraceName(FftTrace trace) { return kFftTraceNames[static_cast<std::size_t>(trace)]; }

/// The measured trace of that name; CH1 for any other text.
constexpr WaveTrace MeasuredTraceNamed(std::string_view name) {
  for (const WaveTrace trace : kMeasuredTraces) {
    if (TraceName(trace) == name) return trace;
  }
  return WaveTrace::kCh1;
}

/// An array with one element for each of the first `N` traces.
template <typename Trace, typename T, std::size_t N>
struct TraceArray : std::array<T, N> {
  constexpr T& operator[](Trace trace) { return this->at(static_cast<std::size_t>(trace)); }
  constexpr const T& operator[](Trace trace) const { return this->at(static_cast<std::size_t>(trace)); }
};

template <typename T>
using PerWaveTrace = TraceArray<WaveTrace, T, kWaveTraceNames.size()>;
template <typename T>
using PerMeasuredTrace = TraceArray<WaveTrace, T, kMeasuredTraces.size()>;
template <typename T>
using PerFftTrace = TraceArray<FftTrace, T, kFftTraces.size()>;

}  // namespace korvane
