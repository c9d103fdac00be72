#pragma once

#include "Halvard/panes/analysis/analysis_set.h"

namespace korvane::halvard {

class CSbqFenxiView;

/// The frequency axis, the two spectra and the filters of a spectrum view.
class CSbqFengxiPinyuProperty : public CSbqFengxiAbstProperty {
 public:
  /// `start_window_viewer` is what the "Window Feature View" buttons do.
  CSbqFengxiPinyuProperty(CSbqFenxiView& view, CSbqFilterMng& filters, std::function<void()> start_window_viewer);

 private:
  void AddRows(const ViewPaneInfo& info) override;
  void AddTraceGroup(FftTrace trace, const FFTParaInfo& fft);
  void AddWindowRows(PropertyItem& group, FftTrace trace, const FFTParaInfo& fft);
  void AddStyleRows(PropertyItem& group, FftTrace trace, const FFTParaInfo& fft);
  void AddDisplayRows(PropertyItem& group, FftTrace trace, const FFTParaInfo& fft);

  void ApplyWindowParameter(FftTrace trace, double parameter);
  FFTParaInfo InForce(FftTrace trace) const;

  CSbqFenxiView& view_;
  CSbqFilterMng& filters_;
  std::function<void()> start_window_viewer_;
};

}  // namespace korvane::halvard
