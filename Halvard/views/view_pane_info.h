#pragma once

#include <cstddef>

#include "scope/hub/filter_list.h"
#include "scope/views/fft_para_info.h"

namespace korvane::halvard {

enum class ViewKind { kWave, kLissajous, kSpectrum, kCorrelation };

/// The filters of one window.
struct ViewFilters {
  bool process = false;  ///< Whether the chosen ones are applied.
  PerMeasuredTrace<SharedFilter> chosen{};
};

struct CorrelationSettings {
  WaveTrace source_a = WaveTrace::kCh1;
  WaveTrace source_b = WaveTrace::kCh1;
  std::size_t length = 8192;
};

/// The settings of a window, as the analysis pane shows them. A field that its kind lacks has its default.
struct ViewPaneInfo {
  ViewKind kind;
  ViewFilters filters{};
  std::size_t pair_limit = 0;
  bool log_frequency = false;
  PerFftTrace<FFTParaInfo> fft{};
  CorrelationSettings correlation{};
};

}  // namespace korvane::halvard
