#include "Halvard/views/spectrum_view.h"

#include "Halvard/app/manager_hub.h"
#include "panes/qt_text.h"
#include "scopeui/plots/measure_format.h"
#include "shell/export/file_conver_mng.h"

namespace korvane::halvard {
namespace {

constexpr AxisRange kFirstFrequencyRange{0, 1e6};

}  // namespace

CSbqFenxiView::CSbqFenxiView(const ViewContext& context)
    : CSbqBasicView(context, tr("Spectrum"), "view_spectrum"),
      model_(hub().calculation(), RefreshRequest()),
      control_(model_, {.source_of = [this](WaveTrace trace) { return SourceOf(trace); },
                        .unit_changed = [this](FftTrace trace,
                                               PlotUnitType unit) { plot_.SetTraceUnit(TraceName(trace), unit); }}),
      plot_(context.colors, this) {
  Attach(model_, plot_);
  control_.Load(hub().settings());
  for (const FftTrace trace : kFftTraces) {
    const std::string name(TraceName(trace));
    plot_.AddTrace(context.colors.GetTraceColor(name), FftTraceUnit(control_.parameters()[trace]), name,
                   ToQString(name), HarmonicReadouts(views().GetDisplay().spectra[trace], harmonics_[trace]));
  }
  plot_.SetTimeAxisRange(kFirstFrequencyRange);
  plot_.ValidateCursorSources();
  OfferTable({.write = [this](const std::filesystem::path& path) {
    hub().converter().ExportSpectrumCsv(path, model_.store(), SpectrumAbscissa::kHertz);
  }});
  UpdateRequests();
}

CSbqFenxiView::~CSbqFenxiView() { control_.Save(hub().settings()); }

ViewPaneInfo CSbqFenxiView::GetPaneInfo() const {
  return {.kind = ViewKind::kSpectrum,
          .filters = filters(),
          .log_frequency = plot_.IsLogFrequencyAxis(),
          .fft = control_.parameters()};
}

}  // namespace korvane::halvard
