#include "Pellan/views/zero_pole_view.h"

#include <algorithm>
#include <cmath>

#include "Pellan/views/curve.h"
#include "Pellan/views/zero_pole_plot.h"

namespace korvane::pellan {
namespace {

/// A root on the unit circle may be found a hair outside it, and must not cost a whole step of the scale.
constexpr double kRootTolerance = 1e-6;

}  // namespace

ClingjidianView::ClingjidianView(PlotClrMng& colors)
    : CCurBasicView(tr("Zero-Pole"), std::make_unique<ProfessionalZeroPole2DPlot>(colors), PlotUnitType::kNumber) {}

Result<CCurBasicView::Extent> ClingjidianView::WriteTrace(const CBasicFilter& filter, WaveMng& store) const {
  store.RemoveTrack(trace_name());
  const auto zeros = filter.GetZeros();
  if (!zeros) return Status::Failure(tr("The zeros of the filter could not be found.").toStdString());

  std::vector<ZeroPoleMark> marks;
  for (const auto& pole : filter.GetPoles()) marks.push_back({pole.real(), pole.imag(), RootKind::kPole});
  for (const auto& zero : *zeros) marks.push_back({zero.real(), zero.imag(), RootKind::kZero});
  double real = 0;
  double imaginary = 0;
  for (const ZeroPoleMark& mark : marks) {
    real = std::max(real, std::abs(mark.x));
    imaginary = std::max(imaginary, std::abs(mark.y));
  }
  AddZeroPoleTrack(store, trace_name(), marks.size(), CurveTrackInfo(), {-real, real}, {-imaginary, imaginary});
  WriteZeroPoleTrack(store, trace_name(), marks);
  return Extent{{-real, real}, {-imaginary, imaginary}};
}

void ClingjidianView::ShowExtent(const Extent& extent) {
  const double reach = std::max(extent.x.high, extent.values.high) * (1 - kRootTolerance);
  // With no root off the origin there is only the unit circle to see.
  static_cast<ProfessionalZeroPole2DPlot&>(plot()).ShowSquare(reach > 0 ? reach : 1);
}

}  // namespace korvane::pellan
