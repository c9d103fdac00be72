#include "Halvard/views/correlation_view.h"

#include "Halvard/app/manager_hub.h"
#include "panes/qt_text.h"
#include "shell/export/file_conver_mng.h"

namespace korvane::halvard {
namespace {

constexpr double kFirstBottom = -2.5;
constexpr double kFirstPerDivision = 0.5;

}  // namespace

CSbqCorrelationView::CSbqCorrelationView(const ViewContext& context)
    : CSbqBasicView(context, tr("Correlation"), "view_correlation"),
      model_(hub().calculation(), RefreshRequest()),
      plot_(context.colors, this) {
  Attach(model_, plot_);
  const std::string name(kCorrelationTraceName);
  plot_.AddTrace(context.colors.GetTraceColor(name), PlotUnitType::kNumber, name, ToQString(name));
  plot_.SetCorrelationScale(kFirstBottom, kFirstPerDivision);
  plot_.ValidateCursorSources();
  // In points, until the first result brings a sample rate.
  const double half_length = static_cast<double>(settings_.length) / 2;
  plot_.SetTimeAxisRange({-half_length, half_length});
  OfferTable({.write = [this](const std::filesystem::path& path) {
    hub().converter().ExportSpectrumCsv(path, model_.store(), SpectrumAbscissa::kIndex);
  }});
  UpdateRequests();
}

void CSbqCorrelationView::UpdateRequests() {
  model_.SetRequest({SourceOf(settings_.source_a), SourceOf(settings_.source_b), settings_.length});
}

void CSbqCorrelationView::SetSourceA(WaveTrace source) {
  settings_.source_a = source;
  UpdateRequests();
}

void CSbqCorrelationView::SetSourceB(WaveTrace source) {
  settings_.source_b = source;
  UpdateRequests();
}

void CSbqCorrelationView::SetLength(std::size_t length) {
  settings_.length = length;
  UpdateRequests();
}

}  // namespace korvane::halvard
