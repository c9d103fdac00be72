#pragma once

#include "Pellan/views/basic_view.h"

namespace korvane::pellan {

/// The zeros and poles in the z-plane.
class ClingjidianView : public CCurBasicView {
  Q_OBJECT

 public:
  explicit ClingjidianView(PlotClrMng& colors);

 private:
  Result<Extent> WriteTrace(const CBasicFilter& filter, WaveMng& store) const override;
  void ShowExtent(const Extent& extent) override;
};

}  // namespace korvane::pellan
