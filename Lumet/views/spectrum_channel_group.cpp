#include "Lumet/views/spectrum_channel_group.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "Lumet/plots/simple_spectrum_plot.h"
#include "numeric/window/window.h"
#include "panes/controls/digit_edit.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "plot/value_format.h"
#include "scope/setting_texts.h"
#include "scope/views/spectrum_control.h"

namespace korvane::lumet {
namespace {

constexpr int kKnobTop = 15;
constexpr int kLengthCount = 18;
constexpr std::size_t kShortestLength = 8;
/// The bottom of FFT1 lies 6 divisions below zero, that of FFT2 4.
constexpr double kBottoms[] = {-6, -4};

template <typename Code, std::size_t N>
void FillCodes(QComboBox& list, const std::array<NamedCode<Code>, N>& table, Code selected) {
  const QSignalBlocker quiet(list);
  list.clear();
  for (const auto& entry : table) list.addItem(ToQString(entry.name), static_cast<unsigned>(entry.code));
  list.setCurrentIndex(std::max(0, list.findData(static_cast<unsigned>(selected))));
}

}  // namespace

SpectrumChannelGroup::SpectrumChannelGroup(FftTrace trace, SpectrumControl& control, SimpleSpectrumLogPlot& plot,
                                           std::function<void(bool)> show_trace, QWidget* parent)
    : QGroupBox(ToQString(TraceName(trace)), parent),
      trace_(trace),
      control_(control),
      plot_(plot),
      show_trace_(std::move(show_trace)),
      power_(new QPushButton(ToQString(TraceName(trace)))),
      style_(new QComboBox),
      source_(new QComboBox),
      length_(new QComboBox),
      window_(new QComboBox),
      parameter_(new COwnDrawEdit),
      unit_(new QComboBox),
      knob_(new KnobSpectrumAxisControl),
      per_division_(new QComboBox),
      display_(new QComboBox),
      reset_(new QPushButton(tr("Reset"))) {
  const QString prefix = ToQString(TraceName(trace)).toLower() + "_";
  power_->setObjectName(prefix + "power");
  power_->setCheckable(true);
  style_->setObjectName(prefix + "style");
  source_->setObjectName(prefix + "source");
  length_->setObjectName(prefix + "length");
  window_->setObjectName(prefix + "window");
  parameter_->setObjectName(prefix + "parameter");
  unit_->setObjectName(prefix + "unit");
  knob_->setObjectName(prefix + "scale");
  per_division_->setObjectName(prefix + "per_division");
  display_->setObjectName(prefix + "display");
  reset_->setObjectName(prefix + "reset");

  style_->addItems({tr("Amplitude"), tr("Phase")});
  for (const auto& [code, name] : kChannelNames) source_->addItem(ToQString(name), code);
  for (int i = 0; i < kLengthCount; ++i) length_->addItem(QString::number(kShortestLength << i));
  for (int i = 0; i < kWindowTypeCount; ++i) window_->addItem(ToQString(WindowName(static_cast<WindowType>(i))));
  for (const auto& entry : kFftDisplayStyles)
    display_->addItem(ToQString(entry.name), static_cast<unsigned>(entry.code));
  knob_->setRange(0, kKnobTop);
  knob_->m_nMajorTickStep = 3;
  knob_->m_nMinorTickStep = 1;
  knob_->m_clrDot = QColor::fromRgba(CKnobControl::kViewDotColor);
  knob_->setFixedSize(70, 56);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->addWidget(power_, 0, 0, 1, 2);
  grid->addWidget(new QLabel(tr("Style")), 0, 2);
  grid->addWidget(style_, 0, 3);
  grid->addWidget(new QLabel(tr("Source")), 1, 0);
  grid->addWidget(source_, 1, 1);
  grid->addWidget(new QLabel(tr("Length")), 1, 2);
  grid->addWidget(length_, 1, 3);
  grid->addWidget(new QLabel(tr("Window")), 2, 0);
  grid->addWidget(window_, 2, 1, 1, 3);
  grid->addWidget(new QLabel(tr("Window Para")), 3, 0);
  grid->addWidget(parameter_, 3, 1, 1, 3);
  grid->addWidget(new QLabel(tr("Referent Value")), 4, 0, 1, 2);
  grid->addWidget(unit_, 5, 0, 1, 2);
  grid->addWidget(per_division_, 6, 0, 1, 2);
  grid->addWidget(knob_, 4, 2, 3, 2, Qt::AlignCenter);
  grid->addWidget(new QLabel(tr("Display")), 7, 0);
  grid->addWidget(display_, 7, 1, 1, 2);
  grid->addWidget(reset_, 7, 3);

  connect(power_, &QPushButton::clicked, this, [this](bool on) { SetPower(on); });
  connect(style_, &QComboBox::activated, this, [this](int index) {
    const FFTParaInfo& fft = settings();
    control_.SetFftPhase(trace_, index == 1, fft.phase_unit, fft.magnitude_unit);
    FillUnits();
    FillPerDivision(knob_->value());
  });
  connect(source_, &QComboBox::activated, this,
          [this](int index) { control_.SetFftSource(trace_, index == 0 ? WaveTrace::kCh1 : WaveTrace::kCh2); });
  connect(length_, &QComboBox::activated, this,
          [this] { control_.SetFftLength(trace_, length_->currentText().toULongLong()); });
  connect(window_, &QComboBox::activated, this, [this](int index) { ApplyWindow(static_cast<WindowType>(index)); });
  connect(parameter_, &COwnDrawEdit::Changed, this, &SpectrumChannelGroup::ApplyParameter);
  connect(unit_, &QComboBox::activated, this, [this] {
    const unsigned code = unit_->currentData().toUInt();
    if (settings().phase_on) {
      control_.SetFftPhaseUnit(trace_, static_cast<PhaseUnit>(code));
    } else {
      control_.SetFftMagUnit(trace_, static_cast<AmplitudeUnit>(code));
    }
    FillPerDivision(knob_->value());
  });
  connect(knob_, &CKnobControl::Turned, this, [this](int position) { SetScale(position); });
  connect(per_division_, &QComboBox::activated, this, [this](int position) { SetScale(position); });
  connect(display_, &QComboBox::activated, this, [this] {
    control_.SetFftDisplayStyle(trace_, static_cast<SpectrumStyle>(display_->currentData().toUInt()));
  });
  connect(reset_, &QPushButton::clicked, this, &SpectrumChannelGroup::ResetRequested);
}

const FFTParaInfo& SpectrumChannelGroup::settings() const { return control_.parameters()[trace_]; }

PlotUnitType SpectrumChannelGroup::Unit() const { return FftTraceUnit(settings()); }

void SpectrumChannelGroup::ShowSettings(int position) {
  const FFTParaInfo& fft = settings();
  power_->setChecked(fft.power);
  style_->setCurrentIndex(fft.phase_on ? 1 : 0);
  source_->setCurrentIndex(fft.source == WaveTrace::kCh2 ? 1 : 0);
  length_->setCurrentIndex(std::max(0, length_->findText(QString::number(fft.length))));
  window_->setCurrentIndex(static_cast<int>(fft.window));
  display_->setCurrentIndex(std::max(0, display_->findData(static_cast<unsigned>(fft.display_style))));
  EnableParameter();
  parameter_->SetValue(fft.window_parameter);
  FillUnits();
  FillPerDivision(position);
}

void SpectrumChannelGroup::FillUnits() {
  if (settings().phase_on) {
    FillCodes(*unit_, kPhaseUnits, settings().phase_unit);
  } else {
    FillCodes(*unit_, kFftPowerUnits, settings().magnitude_unit);
  }
}

void SpectrumChannelGroup::FillPerDivision(int position) {
  {
    const QSignalBlocker quiet(per_division_);
    per_division_->clear();
    for (const double value : kVoltsPerDivTable) {
      per_division_->addItem(FormatScalePerDivision(value, tr("Grid"), Unit()));
    }
  }
  plot_.SetTraceUnit(TraceName(trace_), Unit());
  SetScale(position);
}

void SpectrumChannelGroup::SetScale(int position) {
  position = std::clamp(position, 0, kKnobTop);
  knob_->setValue(position);
  per_division_->setCurrentIndex(position);
  const double per_division = kVoltsPerDivTable[position];
  const std::string name(TraceName(trace_));
  if (plot_.FindTrace(name)) {
    plot_.SetTraceScaleAt(name, kBottoms[static_cast<int>(trace_)] * per_division, per_division);
  }
}

void SpectrumChannelGroup::FollowScale() {
  if (const auto index = FindExactEntry(kVoltsPerDivTable, plot_.GetTraceScale(TraceName(trace_)))) {
    knob_->setValue(*index);
    per_division_->setCurrentIndex(*index);
  }
}

void SpectrumChannelGroup::SetPower(bool on) {
  power_->setChecked(on);
  show_trace_(on);
  SetScale(knob_->value());
  control_.SetFftPower(trace_, on);
}

void SpectrumChannelGroup::EnableParameter() {
  const WindowType window = settings().window;
  parameter_->setEnabled(WindowHasParameter(window));
  const WindowParameterRange range =
      WindowHasParameter(window) ? WindowParameterLimits(window) : WindowParameterRange{0, 1};
  // Two decimals, so that 0.2 and 2.5 can be shown and typed.
  parameter_->SetRange(range.lowest, range.highest, 0, 2);
}

void SpectrumChannelGroup::ApplyWindow(WindowType window) {
  const double parameter = WindowHasParameter(window) ? window_default_param(window) : settings().window_parameter;
  control_.SetFftWindow(trace_, parameter, window);
  EnableParameter();
  parameter_->SetValue(parameter);
}

void SpectrumChannelGroup::ApplyParameter() {
  const WindowParameterRange range = WindowParameterLimits(settings().window);
  const double value = parameter_->GetValue();
  if (value < range.lowest || value > range.highest) {
    ShowWarning(this,
                QString("the range of the window Parameter should %1").arg(ToQString(WindowParameterRangeText(range))));
    parameter_->SetValue(settings().window_parameter);
    return;
  }
  control_.SetFftWindowPara(trace_, value);
}

}  // namespace korvane::lumet
