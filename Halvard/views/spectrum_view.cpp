#include "Halvard/views/spectrum_view.h"

#include <algorithm>

#include "Halvard/app/manager_hub.h"
#include "panes/qt_text.h"
#include "scopeui/plots/measure_format.h"
#include "shell/export/file_conver_mng.h"

namespace korvane::halvard {
namespace {

constexpr AxisRange kFirstFrequencyRange{0, 1e6};

PlotUnitType UnitOf(const FFTParaInfo& fft) {
  if (!fft.phase_on) return SpectrumRefToUnitType(static_cast<std::uint32_t>(fft.magnitude_unit));
  return fft.phase_unit == PhaseUnit::kDegrees ? PlotUnitType::kDegrees : PlotUnitType::kRadians;
}

}  // namespace

CSbqFenxiView::CSbqFenxiView(const ViewContext& context)
    : CSbqBasicView(context, tr("Spectrum"), "view_spectrum"),
      model_(hub().calculation(), RefreshRequest()),
      plot_(context.colors, this) {
  Attach(model_, plot_);
  for (const FftTrace trace : kFftTraces) {
    const std::string name(TraceName(trace));
    parameters_[trace].Load(hub().settings(), trace);
    plot_.AddTrace(context.colors.GetTraceColor(name), UnitOf(parameters_[trace]), name, ToQString(name),
                   HarmonicReadouts(views().GetDisplay().spectra[trace], harmonics_[trace]));
  }
  plot_.SetTimeAxisRange(kFirstFrequencyRange);
  plot_.ValidateCursorSources();
  OfferTable({.write = [this](const std::filesystem::path& path) {
    hub().converter().ExportSpectrumCsv(path, model_.store(), SpectrumAbscissa::kHertz);
  }});
  UpdateRequests();
}

CSbqFenxiView::~CSbqFenxiView() {
  for (const FftTrace trace : kFftTraces) parameters_[trace].Save(hub().settings(), trace);
}

ViewPaneInfo CSbqFenxiView::GetPaneInfo() const {
  return {.kind = ViewKind::kSpectrum,
          .filters = filters(),
          .log_frequency = plot_.IsLogFrequencyAxis(),
          .fft = parameters_};
}

void CSbqFenxiView::UpdateRequests() {
  for (const FftTrace trace : kFftTraces) {
    const FFTParaInfo& fft = parameters_[trace];
    model_.SetRequest(trace, fft.power ? std::optional(fft.ToRequest(SourceOf(fft.source))) : std::nullopt);
  }
}

void CSbqFenxiView::RestartAndFit(FftTrace trace) {
  // In this order no spectrum of the old kind can use up the fit, and none of the new kind can miss it.
  model_.SetRequest(trace, std::nullopt);
  model_.RequestValueFit(trace);
  plot_.SetTraceUnit(TraceName(trace), UnitOf(parameters_[trace]));
  UpdateRequests();
}

void CSbqFenxiView::SetFftPower(FftTrace trace, bool on) {
  model_.SetFrequencyFitPending(std::ranges::none_of(parameters_, &FFTParaInfo::power));
  parameters_[trace].power = on;
  RestartAndFit(trace);
}

void CSbqFenxiView::SetFftSource(FftTrace trace, WaveTrace source) {
  parameters_[trace].source = source;
  RestartAndFit(trace);
}

void CSbqFenxiView::SetFftLength(FftTrace trace, std::size_t length) {
  parameters_[trace].length = length;
  UpdateRequests();
}

void CSbqFenxiView::SetFftWindow(FftTrace trace, double parameter, WindowType window) {
  parameters_[trace].window = window;
  SetFftWindowPara(trace, parameter);
}

void CSbqFenxiView::SetFftWindowPara(FftTrace trace, double parameter) {
  parameters_[trace].window_parameter = parameter;
  UpdateRequests();
}

void CSbqFenxiView::SetFftDisplayStyle(FftTrace trace, SpectrumStyle style) {
  parameters_[trace].display_style = style;
  UpdateRequests();
}

void CSbqFenxiView::SetFftPhase(FftTrace trace, bool phase_on, PhaseUnit phase_unit, AmplitudeUnit magnitude_unit) {
  parameters_[trace].phase_on = phase_on;
  parameters_[trace].phase_unit = phase_unit;
  SetFftMagUnit(trace, magnitude_unit);
}

void CSbqFenxiView::SetFftMagUnit(FftTrace trace, AmplitudeUnit unit) {
  parameters_[trace].magnitude_unit = unit;
  RestartAndFit(trace);
}

void CSbqFenxiView::SetFftPhaseUnit(FftTrace trace, PhaseUnit unit) {
  parameters_[trace].phase_unit = unit;
  RestartAndFit(trace);
}

}  // namespace korvane::halvard
