#pragma once

#include "Halvard/panes/analysis/analysis_set.h"

// The analysis sets of the waveform, correlation and Lissajous views.

namespace korvane::halvard {

class CSbqBoxingView;
class CSbqCorrelationView;
class CSbqLisaruView;

/// The filters of a waveform view.
class CSbqFengxiBoXingProperty : public CSbqFengxiAbstProperty {
 public:
  CSbqFengxiBoXingProperty(CSbqBoxingView& view, CSbqFilterMng& filters);

 private:
  void AddRows(const ViewPaneInfo& info) override { AddFilterBlock(filters_, info.filters); }

  CSbqFilterMng& filters_;
};

/// The sources, the length and the filters of a correlation view.
class CSbqFengxiCorrelationProperty : public CSbqFengxiAbstProperty {
 public:
  CSbqFengxiCorrelationProperty(CSbqCorrelationView& view, CSbqFilterMng& filters);

 private:
  void AddRows(const ViewPaneInfo& info) override;

  CSbqCorrelationView& view_;
  CSbqFilterMng& filters_;
};

/// How many points a Lissajous view draws.
class CSbqFengxiLisaruProperty : public CSbqFengxiAbstProperty {
 public:
  explicit CSbqFengxiLisaruProperty(CSbqLisaruView& view);

 private:
  void AddRows(const ViewPaneInfo& info) override;

  CSbqLisaruView& view_;
};

}  // namespace korvane::halvard
