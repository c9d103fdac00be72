#include "Lumet/views/spectrum_disp_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Lumet/app/manager_hub.h"
#include "Lumet/views/spectrum_channel_group.h"
#include "Lumet/views/view_menus.h"
#include "panes/controls/unit_digit_edit.h"
#include "panes/qt_text.h"
#include "scopeui/plots/measure_format.h"
#include "shell/export/file_conver_mng.h"
#include "shell/plot_commands.h"

namespace korvane::lumet {
namespace {

constexpr int kZoomTop = 9;
constexpr int kFirstScale = 6;
constexpr double kFirstSpan = 500'000;
constexpr double kCentreLimit = 1'000'000;
constexpr double kZeroLine = 0.6;
constexpr double kDivisionsOfSpectrum = 5;

}  // namespace

CSpectrumDispView::CSpectrumDispView(const ViewContext& context)
    : CBasicDispView(context, tr("Spectrum Analyzer")),
      model_(hub().calculation(), RefreshRequest(),
             {.fit_value_axis =
                  [](SharedAxes& axes, std::string_view trace, std::span<const double> values) {
                    if (values.empty()) return;
                    const auto [low, high] = std::ranges::minmax(values);
                    axes.Change(ValueScaleFit{std::string(trace), (high - low) / kDivisionsOfSpectrum, kZeroLine});
                  },
              .fit_to_new_rate = false}),
      control_(model_, {.source_of = [this](WaveTrace trace) { return FilteredSource{views().KeyOf(trace)}; },
                        .unit_changed = [this](FftTrace trace,
                                               PlotUnitType unit) { plot_.SetTraceUnit(TraceName(trace), unit); }}),
      plot_(context.colors) {
  Attach(model_, plot_, CreateColumn(),
         {.show_readouts = [this] { ShowReadouts(); },
          .apply_change = [this](const AxisChange& change) { ApplyAxisChange(change); }});
  plot_.SetSpan(kFirstSpan);
  plot_.SetCentre(kFirstSpan / 2);
  LoadViewSettings();
  HandleSpectrumCommands(*this);
  Handle(command::kSave, [this] {
    SavePictureOrTable([this](const std::filesystem::path& path) {
      hub().converter().ExportSpectrumCsv(path, model_.store(), SpectrumAbscissa::kHertz);
    });
  });
}

CSpectrumDispView::~CSpectrumDispView() = default;

QWidget* CSpectrumDispView::CreateColumn() {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  for (const FftTrace trace : kFftTraces) {
    groups_[trace] = new SpectrumChannelGroup(trace, control_, plot_, [this, trace](bool on) { ShowTrace(trace, on); });
    connect(groups_[trace], &SpectrumChannelGroup::ResetRequested, this, [this, trace] { model_.ResetHistory(trace); });
    layout->addWidget(groups_[trace]);
  }
  layout->addWidget(CreateAxisGroup());
  layout->addStretch();
  column->setFixedWidth(column->sizeHint().width() + 8);
  return column;
}

QWidget* CSpectrumDispView::CreateAxisGroup() {
  auto* group = new QGroupBox;
  auto* grid = new QGridLayout(group);
  log_ = new QPushButton(tr("X-Axis Log Coord"));
  log_->setObjectName("log_axis");
  log_->setCheckable(true);
  auto_ = new QPushButton(tr("Auto"));
  auto_->setObjectName("auto_centre");
  auto_->setCheckable(true);
  auto_->setChecked(plot_.IsCentreAnchored());
  zoom_ = new KnobSampleAxisControl;
  zoom_->setObjectName("zoom");
  zoom_->setRange(0, kZoomTop);
  zoom_->m_bMinorTicks = false;
  zoom_->m_nMajorTickStep = 1;
  zoom_->m_clrDot = QColor::fromRgba(CKnobControl::kViewDotColor);
  zoom_->setFixedSize(130, 100);
  centre_ = new CComboxOwnDrawEdit(CComboxOwnDrawEdit::Kind::kFrequency, 3);
  centre_->setObjectName("centre");
  centre_->SetRange(-kCentreLimit, kCentreLimit, 1);
  grid->addWidget(log_, 0, 0);
  grid->addWidget(auto_, 0, 1);
  grid->addWidget(zoom_, 1, 0, 1, 2, Qt::AlignHCenter);
  grid->addWidget(new QLabel(tr("Center Freq")), 2, 0);
  grid->addWidget(centre_, 2, 1);

  connect(log_, &QPushButton::clicked, this, [this](bool on) { SetLogAxis(on); });
  connect(auto_, &QPushButton::clicked, this, [this](bool on) { plot_.SetCentreAnchored(on); });
  connect(zoom_, &CKnobControl::Turned, this, [this](int position) { SetZoomPosition(position); });
  connect(centre_, &COwnDrawEdit::Changed, this, [this] { plot_.SetCentre(centre_->GetValue()); });
  connect(&plot_, &SimplePlot::TimeWindowMoved, this, [this] { centre_->SetValue(plot_.GetCentre()); });
  return group;
}

void CSpectrumDispView::SetZoomPosition(int position) {
  position = std::clamp(position, 0, kZoomTop);
  zoom_->setValue(position);
  plot_.SetZoom(1 / kSampleCountTable[position]);
}

void CSpectrumDispView::SetLogAxis(bool on) {
  log_->setChecked(on);
  plot_.SetLogFrequencyAxis(on);
  centre_->SetValue(plot_.GetCentre());
}

void CSpectrumDispView::ShowTrace(FftTrace trace, bool shown) {
  const std::string name(TraceName(trace));
  if (!shown) {
    plot_.RemoveTrace(name);
    return;
  }
  plot_.AddTrace(name, context().colors.GetTraceColor(name), FftTraceUnit(control_.parameters()[trace]),
                 HarmonicReadouts(views().GetDisplay().spectra[trace], harmonics_[trace]));
  plot_.ValidateCursorSources();
}

void CSpectrumDispView::ShowReadouts() {
  harmonics_ = model_.GetHarmonics();
  FollowRate();
}

void CSpectrumDispView::FollowRate() {
  std::uint64_t rate = 0;
  for (const FftTrace trace : kFftTraces) {
    if (const std::uint64_t of_trace = model_.store().GetTrackSampleRate(TraceName(trace))) rate = of_trace;
  }
  if (rate == 0 || rate == shown_rate_hz_) return;
  shown_rate_hz_ = rate;
  const double half = static_cast<double>(rate) / 2;
  plot_.SetSpan(half);
  // A centre that the old rate allowed may lie beyond the new one, and leave the window empty.
  const double centre = plot_.GetCentre();
  if (!plot_.IsLogFrequencyAxis() && (centre < 0 || centre > half)) plot_.SetCentre(half / 2);
  centre_->SetRange(-static_cast<double>(rate), static_cast<double>(rate), 1);
  centre_->SetValue(plot_.GetCentre());
}

void CSpectrumDispView::ApplyAxisChange(const AxisChange& change) {
  korvane::ApplyAxisChange(plot_, change);
  if (const auto* scale = std::get_if<ValueScaleFit>(&change)) {
    for (const FftTrace trace : kFftTraces) {
      if (TraceName(trace) == scale->trace) groups_[trace]->FollowScale();
    }
  }
  if (std::holds_alternative<TimeAxisFit>(change)) {
    // A new rate: the whole spectrum, and the centre's range follows the rate.
    zoom_->setValue(0);
    const double rate = 2 * plot_.GetSpan();
    centre_->SetRange(-rate, rate, 1);
    centre_->SetValue(plot_.GetCentre());
  }
}

void CSpectrumDispView::LoadViewSettings() {
  const Settings& settings = hub().settings();
  control_.Load(settings);
  for (const FftTrace trace : kFftTraces) {
    const std::string key = "SpectrumView_Slider_" + std::string(TraceName(trace));
    // Both traces start off; the power flag is kept for nothing else.
    const bool power = control_.parameters()[trace].power;
    if (power) control_.SetFftPower(trace, false);
    groups_[trace]->ShowSettings(
        settings.GetInt(key, kFirstScale, 0, static_cast<int>(std::size(kVoltsPerDivTable)) - 1));
  }
  centre_->SetValue(plot_.GetCentre());
}

void CSpectrumDispView::SaveViewSettings() {
  Settings& settings = hub().settings();
  control_.Save(settings);
  for (const FftTrace trace : kFftTraces) {
    settings.SetInt("SpectrumView_Slider_" + std::string(TraceName(trace)), groups_[trace]->ScalePosition());
  }
}

}  // namespace korvane::lumet
