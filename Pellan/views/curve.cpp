#include "Pellan/views/curve.h"

namespace korvane::pellan {

void WriteCurve(WaveMng& store, const std::string& name, const std::vector<double>& values, double span) {
  const auto lock = store.Lock();
  store.RemoveTrack(name);
  store.AddTrack(name, values.size(), CurveTrackInfo(), 0, span);
  store.WriteTrack(name, values);
}

void AttachTrace(ProfessionalPlot& plot, const WaveMng& store, const QString& name, PlotUnitType unit) {
  plot.SetWaveMng(&store);
  plot.AddTrace(plot.GetTraceColor(name.toStdString()), unit, name.toStdString(), name);
  plot.SetCursor1Source(name);
  plot.SetCursor2Source(name);
}

}  // namespace korvane::pellan
