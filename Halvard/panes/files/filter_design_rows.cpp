#include "Halvard/panes/files/filter_design_rows.h"

#include <QCoreApplication>
#include <array>

#include "dsp/filter/freq_fir_filter.h"
#include "dsp/filter/iir_filter.h"
#include "dsp/filter/window_fir_filter.h"
#include "panes/grid/property_kinds.h"
#include "panes/qt_text.h"

namespace korvane::halvard {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("FilterDesignRows", text); }

/// A band type's name and those of the edges, in the order in which a design stores them. Unused edges have none.
struct BandTexts {
  const char* name;
  std::array<const char*, 4> iir_edges;
  std::array<const char*, 2> fir_edges;
};

// By BandType and IirMethod. A file with any other number is refused when it is loaded.
constexpr std::array<BandTexts, 4> kBands{{
    {"Lowpass", {"Fpass", nullptr, "Fstop"}, {"Fpass"}},
    {"Highpass", {"Fstop", nullptr, "Fpass"}, {"Fpass"}},
    {"Bandpass", {"Fpass1", "Fpass2", "Fstop1", "Fstop2"}, {"Fpass1", "Fpass2"}},
    {"Bandstop", {"Fstop1", "Fstop2", "Fpass1", "Fpass2"}, {"Fstop1", "Fstop2"}},
}};
constexpr std::array kIirMethods{"Butterworth", "Chebyshev Type I", "Chebyshev Type II", "elliptic"};

const BandTexts& TextsOf(BandType band) { return kBands.at(static_cast<std::size_t>(band)); }

/// Without a description of its own a row is described by its name.
void AddRow(PropertyItem& group, const QString& name, const QString& value, const QString& description = {}) {
  group.Add<TextProp>(name, value, description.isEmpty() ? name : description).SetReadOnly(true);
}

void AddRow(PropertyItem& group, const QString& name, int value, const QString& description = {}) {
  AddRow(group, name, QString::number(value), description);
}

void AddBandRow(PropertyItem& group, BandType band) {
  AddRow(group, tr("Band Type"), tr(TextsOf(band).name), tr("Band Type of Filter"));
}

template <std::size_t N>
void AddEdgeRows(PropertyItem& group, const std::array<const char*, N>& names, const std::array<int, N>& edges_hz) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i]) AddRow(group, tr(names[i]), edges_hz[i]);
  }
}

void AddWindowRows(PropertyItem& group, WindowType window, double parameter) {
  AddRow(group, tr("Window"), ToQString(WindowName(window)));
  if (WindowHasParameter(window)) AddRow(group, tr("Window Para"), QString::number(parameter));
}

QString ListText(const std::vector<double>& values) {
  QStringList texts;
  for (const double value : values) texts << QString::number(value, 'f', 2);
  return texts.join(", ");
}

void AddDesign(PropertyItem& group, const IirParameters& design) {
  AddBandRow(group, design.band);
  AddRow(group, tr("Design Method"), tr(kIirMethods.at(static_cast<std::size_t>(design.method))));
  AddRow(group, tr("Sample"), design.sample_rate);
  AddEdgeRows(group, TextsOf(design.band).iir_edges,
              {design.edge1_hz, design.edge2_hz, design.edge3_hz, design.edge4_hz});
  AddRow(group, tr("Ap"), design.pass_ripple_db);
  AddRow(group, tr("As"), design.stop_attenuation_db);
  AddRow(group, tr("N"), design.order, tr("Order N"));
}

void AddDesign(PropertyItem& group, const WindowFirParameters& design) {
  AddBandRow(group, design.band);
  AddWindowRows(group, design.window, design.window_parameter);
  AddRow(group, tr("Sample"), design.sample_rate);
  AddEdgeRows(group, TextsOf(design.band).fir_edges, {design.edge1_hz, design.edge2_hz});
  AddRow(group, tr("Length"), design.length, tr("Filter Length"));
}

void AddDesign(PropertyItem& group, const FreqFirParameters& design) {
  AddWindowRows(group, design.window, design.window_parameter);
  AddRow(group, tr("Normal Frequence"), ListText(design.frequencies), tr("Normal Frequence Points"));
  AddRow(group, tr("Mag"), ListText(design.magnitudes), tr("Mag of the Normal Frequence"));
  AddRow(group, tr("N"), design.order, tr("Order N"));
}

}  // namespace

void AddFilterDesignRows(PropertyItem& group, const CBasicFilter& filter) {
  AddRow(group, tr("Filter Name"), PathText(filter.GetDisplayName()));
  if (const auto* iir = dynamic_cast<const CIirFilter*>(&filter)) AddDesign(group, iir->Parameters());
  if (const auto* windowed = dynamic_cast<const CWindowFirFilter*>(&filter)) AddDesign(group, windowed->Parameters());
  if (const auto* sampled = dynamic_cast<const CFreqFirFilter*>(&filter)) AddDesign(group, sampled->Parameters());
}

}  // namespace korvane::halvard
