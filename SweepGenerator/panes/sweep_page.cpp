#include "SweepGenerator/panes/sweep_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "SweepGenerator/app/manager_hub.h"
#include "SweepGenerator/views/sweep_view.h"
#include "panes/controls/dialog_parts.h"
#include "panes/controls/level_control.h"
#include "panes/controls/unit_digit_edit.h"
#include "panes/message_box.h"

namespace korvane::sweep {
namespace {

constexpr std::array<std::int32_t, 4> kProbes{1, 10, 100, 1000};
// Of the frequency lists: Hz, KHz, MHz; of the span lists: mV, V.
constexpr int kFrequencyUnits = 3;
constexpr int kVoltageUnits = 2;

int ProbeEntry(std::int32_t probe) {
  const auto found = std::ranges::find(kProbes, probe);
  return found == kProbes.end() ? 0 : static_cast<int>(found - kProbes.begin());
}

std::uint32_t WholeHz(const CComboxOwnDrawEdit& edit) {
  return static_cast<std::uint32_t>(std::clamp(std::trunc(edit.GetValue()), 0.0, 4294967295.0));
}

}  // namespace

CSweepGeneratorUsbProperty::CSweepGeneratorUsbProperty(SweepGeneratorMngCenter& hub, CSweepGeneratorView& view)
    : hub_(hub), view_(view) {
  area_.setObjectName("sweep_page");
  area_.setWidgetResizable(true);
  area_.setFrameShape(QFrame::NoFrame);
  area_.setWidget(BuildForm());
  ShowSettings();
}

CSweepGeneratorUsbProperty::~CSweepGeneratorUsbProperty() = default;

QWidget* CSweepGeneratorUsbProperty::BuildForm() {
  auto* form = new QWidget;
  auto* column = new QVBoxLayout(form);
  for (std::size_t index = 0; index < 2; ++index) BuildChannel(*column, index);
  BuildFrequencies(*column);
  BuildDisplay(*column);
  BuildLevels(*column);
  column->addStretch();
  AlignFields(*form);
  return form;
}

void CSweepGeneratorUsbProperty::BuildChannel(QBoxLayout& column, std::size_t index) {
  const QString name = index == 0 ? "ch1" : "ch2";
  QFormLayout* form = AddFormGroup(column, index == 0 ? tr("Input Channel(CH1)") : tr("Input Channel(CH2)"));
  Channel& channel = channels_[index];
  channel.coupling = AddField(*form, tr("AC/DC"), new QComboBox);
  channel.coupling->addItems({tr("DC"), tr("AC")});
  channel.probe = AddField(*form, tr("Probe"), new QComboBox);
  channel.probe->addItems({"X1", "X10", "X100", "X1000"});
  form->addRow(new QLabel(tr("Sample Range")));
  channel.lower =
      AddField(*form, tr("Input Min"), new CComboxOwnDrawEdit(CComboxOwnDrawEdit::Kind::kVoltage, kVoltageUnits));
  channel.upper =
      AddField(*form, tr("Input Max"), new CComboxOwnDrawEdit(CComboxOwnDrawEdit::Kind::kVoltage, kVoltageUnits));
  channel.coupling->setObjectName(name + "_coupling");
  channel.probe->setObjectName(name + "_probe");
  channel.lower->setObjectName(name + "_min");
  channel.upper->setObjectName(name + "_max");

  connect(channel.coupling, &QComboBox::activated, this, [this, index](int entry) {
    SweepUsbWaveTamr::Settings settings = hub_.engine().settings();
    settings.ac_coupled[index] = entry == 1;
    hub_.SetSettings(settings);
  });
  connect(channel.probe, &QComboBox::activated, this, [this, index] { OnProbe(index); });
  connect(channel.lower, &COwnDrawEdit::Changed, this, [this, index] { OnBound(index, false); });
  connect(channel.upper, &COwnDrawEdit::Changed, this, [this, index] { OnBound(index, true); });
}

void CSweepGeneratorUsbProperty::BuildFrequencies(QBoxLayout& column) {
  QFormLayout* form = AddFormGroup(column, tr("Sweep"));
  const auto add = [&](const QString& label, const char* name) {
    auto* edit = AddField(*form, label, new CComboxOwnDrawEdit(CComboxOwnDrawEdit::Kind::kFrequency, kFrequencyUnits));
    edit->setObjectName(name);
    connect(edit, &COwnDrawEdit::Changed, this, &CSweepGeneratorUsbProperty::OnFrequency);
    return edit;
  };
  start_ = add(tr("Start Freq"), "start_freq");
  stop_ = add(tr("Stop Freq"), "stop_freq");
  step_ = add(tr("Freq Step"), "freq_step");
}

void CSweepGeneratorUsbProperty::BuildDisplay(QBoxLayout& column) {
  QFormLayout* form = AddFormGroup(column, tr("Display"));
  log_x_ = new QCheckBox(tr("X-Axis Log Coordinate"));
  log_y_ = new QCheckBox(tr("Y-Axis Log Coordinate"));
  phase_ = new QCheckBox(tr("Phase"));
  for (QCheckBox* box : {log_x_, log_y_, phase_}) {
    box->setObjectName(box->text());
    form->addRow(box);
  }
  log_x_->setChecked(view_.IsLogFrequency());
  log_y_->setChecked(view_.IsGainInDecibels());
  phase_->setChecked(view_.IsPhaseShown());
  connect(log_x_, &QCheckBox::toggled, &view_, &CSweepGeneratorView::SetLogFrequency);
  connect(log_y_, &QCheckBox::toggled, &view_, &CSweepGeneratorView::SetGainInDecibels);
  connect(phase_, &QCheckBox::toggled, &view_, &CSweepGeneratorView::ShowPhase);
}

void CSweepGeneratorUsbProperty::BuildLevels(QBoxLayout& column) {
  QFormLayout* form = AddFormGroup(column, tr("Amplitude Bias(Ombe205X)"));
  amplitude_ = AddField(*form, tr("Amplitude"), new LevelControl);
  bias_ = AddField(*form, tr("Bias"), new LevelControl);
  BasicHsfUsbWave* generator = hub_.engine().generator();
  const bool adjustable = generator != nullptr && generator->IsOmbe205X();
  if (adjustable) {
    const CodeRange zoom = generator->GetZoomRange().value_or(CodeRange{});
    const CodeRange bias = generator->GetBiasRange().value_or(CodeRange{});
    amplitude_->SetLevel({generator->GetZoom(), zoom.low, zoom.high});
    bias_->SetLevel({generator->GetBias(), bias.low, bias.high});
    // The page goes before the board, and with it the generator.
    connect(amplitude_, &LevelControl::Changed, this, [generator](int code) { generator->SetZoom(code); });
    connect(bias_, &LevelControl::Changed, this, [generator](int code) { generator->SetBias(code); });
  }
  EnableField(*amplitude_, adjustable);
  EnableField(*bias_, adjustable);
}

void CSweepGeneratorUsbProperty::ShowSettings() {
  const SweepUsbWaveTamr::Settings settings = hub_.engine().settings();
  for (std::size_t index = 0; index < 2; ++index) {
    channels_[index].coupling->setCurrentIndex(settings.ac_coupled[index] ? 1 : 0);
    channels_[index].probe->setCurrentIndex(ProbeEntry(settings.probe[index]));
    ShowRanges(index);
  }
  const SweepUsbWaveTamr& engine = hub_.engine();
  start_->SetRange(engine.lowest_hz(), engine.highest_hz(), 1);
  stop_->SetRange(10.0 * engine.lowest_hz(), engine.highest_hz(), 1);
  step_->SetRange(engine.smallest_step_hz(), engine.largest_step_hz(), 1);
  start_->SetValue(settings.start_hz);
  stop_->SetValue(settings.stop_hz);
  step_->SetValue(settings.step_hz);
}

void CSweepGeneratorUsbProperty::ShowRanges(std::size_t index) {
  const SweepUsbWaveTamr::Settings settings = hub_.engine().settings();
  const double probe = settings.probe[index];
  Channel& channel = channels_[index];
  channel.lower->SetRange(std::min(probe * hub_.board_lower_mv(), 0.0), 0, 1);
  channel.upper->SetRange(0, std::max(probe * hub_.board_upper_mv(), 0.0), 1);
  channel.lower->SetValue(settings.lower_mv[index]);
  channel.upper->SetValue(settings.upper_mv[index]);
}

void CSweepGeneratorUsbProperty::OnProbe(std::size_t index) {
  SweepUsbWaveTamr::Settings settings = hub_.engine().settings();
  settings.probe[index] = kProbes[static_cast<std::size_t>(std::clamp(channels_[index].probe->currentIndex(), 0, 3))];
  hub_.SetSettings(settings);  // which holds the span to the new range
  ShowRanges(index);
}

void CSweepGeneratorUsbProperty::OnBound(std::size_t index, bool upper) {
  SweepUsbWaveTamr::Settings settings = hub_.engine().settings();
  Channel& channel = channels_[index];
  if (upper) {
    const auto value = static_cast<std::int32_t>(std::trunc(channel.upper->GetValue()));
    if (value > settings.lower_mv[index]) {
      settings.upper_mv[index] = value;
      return hub_.SetSettings(settings);
    }
    channel.upper->SetValue(settings.upper_mv[index]);
    return Warn("max should large than min");
  }
  const auto value = static_cast<std::int32_t>(std::trunc(channel.lower->GetValue()));
  if (value < settings.upper_mv[index]) {
    settings.lower_mv[index] = value;
    return hub_.SetSettings(settings);
  }
  channel.lower->SetValue(settings.lower_mv[index]);
  Warn("min should samll than max");
}

void CSweepGeneratorUsbProperty::OnFrequency() {
  SweepUsbWaveTamr::Settings settings = hub_.engine().settings();
  settings.start_hz = WholeHz(*start_);
  settings.stop_hz = WholeHz(*stop_);
  settings.step_hz = WholeHz(*step_);
  hub_.SetSettings(settings);
}

void CSweepGeneratorUsbProperty::Warn(const QString& text) {
  ++busy_;
  ShowWarning(&area_, text);
  --busy_;
}

void CSweepGeneratorUsbProperty::EnableItems(bool enable) {
  for (const Channel& channel : channels_) {
    for (QWidget* field :
         std::initializer_list<QWidget*>{channel.coupling, channel.probe, channel.lower, channel.upper}) {
      EnableField(*field, enable);
    }
  }
  for (QWidget* field : std::initializer_list<QWidget*>{start_, stop_, step_, log_x_, log_y_, phase_}) {
    field->setEnabled(enable);
  }
}

}  // namespace korvane::sweep
