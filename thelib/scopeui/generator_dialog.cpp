#include "scopeui/generator_dialog.h"

#include <algorithm>

#include <QBoxLayout>
#include <QCheckBox>
#include <QHideEvent>
#include <QLabel>

#include "panes/controls/dialog_parts.h"
#include "panes/controls/level_control.h"
#include "panes/controls/numeric_edit.h"
#include "panes/message_box.h"
#include "panes/ui_thread.h"
#include "platform/numbers.h"
#include "scope/setting_texts.h"

namespace korvane {
namespace {

using Mode = GeneratorFormState::Mode;

constexpr NumericEdit::Format kFrequencies{0, 99'999'999};
constexpr NumericEdit::Format kUnsigned{0, std::numeric_limits<std::uint32_t>::max()};
constexpr int kWaveNameCharacters = 14;

NumericEdit::Format FormatOf(CodeRange range) { return {.minimum = double(range.low), .maximum = double(range.high)}; }

LevelSetting LevelOf(const GeneratorFormState::Level& level) {
  return {level.value, level.range.low, level.range.high};
}

QComboBox* CreateWaveList() {
  auto* list = new QComboBox;
  list->setMinimumContentsLength(kWaveNameCharacters);
  return list;
}

void ShowWaves(QComboBox& list, const std::vector<int>& waves, int chosen) {
  list.clear();
  for (const int wave : waves) list.addItem(ToQString(TextOf(kGeneratorWaves, wave)), wave);
  SelectCode(list, chosen);
}

std::uint32_t UnsignedOf(const NumericEdit* edit) { return Truncate<std::uint32_t>(edit->Value()); }

}  // namespace

CHsfDialog::CHsfDialog(HsfMngCenter& store, QWidget* parent, GeneratorOptions options, GeneratorLook look)
    : QDialog(parent),
      generator_(
          store, [this](std::function<void()> task) { PostToUi(this, std::move(task)); },
          [this] { RefreshFromSource(); }, std::move(options)) {
  setWindowTitle(tr("Function Generator/DDS"));
  auto* column = new QVBoxLayout(this);
  column->setSizeConstraint(QLayout::SetFixedSize);
  auto* modes = new QBoxLayout(look.groups == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  column->addLayout(modes);
  BuildWaveGroup(*AddFormGroup(*modes, tr("Wave")));
  BuildSweepGroup(*AddFormGroup(*modes, tr("Sweep")), look);
  BuildLevelGroup(*AddFormGroup(*column, tr("Amplitude Bias(Ombe205X)")));
  RefreshFromSource();
}

void CHsfDialog::BuildWaveGroup(QFormLayout& form) {
  const CodeRange duties = generator_.options().duty_percent;
  wave_ = AddField(form, tr("Wave"), CreateWaveList());
  duty_ = AddField(form, tr("Duty(%)"), new NumericEdit(FormatOf(duties)));
  frequency_ = AddField(form, tr("Freq(Hz)"), new NumericEdit(kFrequencies));
  output_ = new QCheckBox(tr("Output"));
  form.addRow(output_);

  connect(wave_, &QComboBox::activated, this, &CHsfDialog::OnWaveChanged);
  connect(duty_, &NumericEdit::Changed, this, [this] { generator_.SetDutyCycle(Truncate(duty_->Value())); });
  connect(frequency_, &NumericEdit::Changed, this, [this] { generator_.SetFrequency(frequency_->Value()); });
  connect(frequency_, &NumericEdit::Committed, this, &CHsfDialog::ShowFrequency);
  connect(output_, &QCheckBox::clicked, this, &CHsfDialog::OnOutput);
}

void CHsfDialog::BuildSweepGroup(QFormLayout& form, const GeneratorLook& look) {
  const CodeRange duties = generator_.options().sweep_duty_percent;
  sweep_wave_ = AddField(form, tr("Wave"), CreateWaveList());
  sweep_duty_ = AddField(form, tr("Duty(%)"), new NumericEdit(FormatOf(duties)));
  start_ = AddField(form, tr("Start Freq(Hz)"), new NumericEdit(kUnsigned));
  stop_ = AddField(form, tr("Stop Freq(Hz)"), new NumericEdit(kUnsigned));
  step_ = AddField(form, tr("Freq Step(Hz)"), new NumericEdit(kUnsigned));
  const QString step_time_label = tr(look.step_time_label);
  step_time_ = new NumericEdit(kUnsigned);
  step_time_field_ = step_time_;
  if (*look.step_time_unit != '\0') {
    step_time_field_ = new QWidget;
    auto* row = new QHBoxLayout(step_time_field_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(step_time_, 1);
    row->addWidget(new QLabel(tr(look.step_time_unit)));
  }
  AddField(form, step_time_label, step_time_field_);
  step_time_->setObjectName(step_time_label);
  sweep_ = new QCheckBox(tr("Sweep"));
  form.addRow(sweep_);
  connect(sweep_, &QCheckBox::clicked, this, &CHsfDialog::OnSweep);
  if (generator_.options().sweep_limits) {
    connect(sweep_wave_, &QComboBox::activated, this, &CHsfDialog::OnSweepWaveChanged);
  }
}

void CHsfDialog::BuildLevelGroup(QFormLayout& form) {
  amplitude_ = AddField(form, tr("Amplitude"), new LevelControl);
  bias_ = AddField(form, tr("Bias"), new LevelControl);
  connect(amplitude_, &LevelControl::Changed, this, [this](int code) { generator_.SetAmplitude(code); });
  connect(bias_, &LevelControl::Changed, this, [this](int code) { generator_.SetBias(code); });
}

void CHsfDialog::hideEvent(QHideEvent* event) {
  // Or it would come back in the middle of the main window, over the traces.
  if (!event->spontaneous()) move(pos());
  QDialog::hideEvent(event);
}

void CHsfDialog::RefreshFromSource() {
  const GeneratorFormState state = generator_.GetState();
  // The first values stand until a board comes. A board that goes leaves its own on view, greyed: what it ran, and
  // what it gets back when plugged in again. Amplitude and bias change only for a board that has them.
  const bool first = !shown_;
  shown_ = true;
  if (first || state.mode != Mode::kNoBoard) {
    ShowWaves(*wave_, state.waves, state.wave_index);
    duty_->SetValue(state.duty_percent);
    frequency_->SetDecimals(state.frequency_decimals());
    LimitFrequency(state);
    ShowFrequency();

    ShowWaves(*sweep_wave_, state.waves, state.sweep.wave_index);
    LimitSweepFields(state.sweep_limits);
    sweep_duty_->SetValue(state.sweep.duty_percent);
    start_->SetValue(state.sweep.start_hz);
    stop_->SetValue(state.sweep.stop_hz);
    step_->SetValue(state.sweep.step_hz);
    step_time_->SetValue(state.sweep.step_time);
  }
  if (first || state.levels_adjustable) {
    amplitude_->SetLevel(LevelOf(state.amplitude));
    bias_->SetLevel(LevelOf(state.bias));
  }
  ShowMode();
}

void CHsfDialog::ShowMode() {
  const GeneratorFormState state = generator_.GetState();
  const auto enable = [](std::initializer_list<QWidget*> fields, bool enabled) {
    for (QWidget* field : fields) EnableField(*field, enabled);
  };
  output_->setChecked(state.mode == Mode::kOutput);
  sweep_->setChecked(state.mode == Mode::kSweep);
  enable({wave_, frequency_, output_}, state.wave_group_enabled());
  enable({duty_}, state.duty_enabled);
  enable({sweep_wave_, sweep_duty_, start_, stop_, step_, step_time_field_}, state.sweep_fields_enabled);
  enable({sweep_}, state.sweep_group_enabled());
  for (LevelControl* level : {amplitude_, bias_}) {
    level->SetAdjustable(state.levels_adjustable);
    EnableLabelOf(*level, state.levels_adjustable);
  }
}

void CHsfDialog::ShowFrequency() { frequency_->SetValue(generator_.GetState().frequency_hz); }

void CHsfDialog::LimitFrequency(const GeneratorFormState& state) {
  if (!generator_.options().limits_frequency || state.mode == Mode::kNoBoard) return;
  frequency_->SetRange(state.frequency_step_hz, state.max_frequency_hz);
}

void CHsfDialog::OnWaveChanged() {
  generator_.SelectWave(SelectedCode(*wave_));
  LimitFrequency(generator_.GetState());
  ShowFrequency();
  ShowMode();
}

void CHsfDialog::LimitSweepFields(const SweepLimits& limits) {
  const auto limit = [](NumericEdit& edit, const HertzRange& range) { edit.SetRange(range.low, range.high); };
  limit(*start_, limits.start_hz);
  limit(*stop_, limits.stop_hz);
  limit(*step_, limits.step_hz);
  limit(*step_time_, limits.step_time);
}

void CHsfDialog::OnSweepWaveChanged() {
  // The fields show the sweep the board has, within the new waveform's limits; the waveform itself goes to the board
  // when the sweep starts.
  const SweepLimits limits = generator_.GetSweepLimits(SelectedCode(*sweep_wave_));
  const SweepSettings sweep = generator_.GetState().sweep;
  LimitSweepFields(limits);
  start_->SetValue(std::min(sweep.start_hz, limits.start_hz.high));
  stop_->SetValue(std::max(sweep.stop_hz, limits.stop_hz.low));
  step_->SetValue(std::min(sweep.step_hz, limits.step_hz.high));
}

void CHsfDialog::OnOutput(bool on) {
  if (!on) {
    generator_.Stop();
  } else {
    ReportFailure(this, generator_.StartOutput([this] { return NumericEdit::CommitAll({duty_, frequency_}); }));
  }
  ShowMode();
}

void CHsfDialog::OnSweep(bool on) {
  if (!on) {
    generator_.Stop();
  } else {
    ReportFailure(this, generator_.StartSweep([this] { return CommitSweep(); }));
  }
  ShowMode();
}

bool CHsfDialog::CommitSweep() {
  if (!NumericEdit::CommitAll({sweep_duty_, start_, stop_, step_, step_time_})) return false;
  generator_.SetSweep({.wave_index = SelectedCode(*sweep_wave_),
                       .duty_percent = Truncate(sweep_duty_->Value()),
                       .start_hz = UnsignedOf(start_),
                       .stop_hz = UnsignedOf(stop_),
                       .step_hz = UnsignedOf(step_),
                       .step_time = UnsignedOf(step_time_)});
  // What lay beyond the waveform's limits has been brought within them; the fields show what the board will run.
  const SweepSettings taken = generator_.GetState().sweep;
  sweep_duty_->SetValue(taken.duty_percent);
  start_->SetValue(taken.start_hz);
  stop_->SetValue(taken.stop_hz);
  step_->SetValue(taken.step_hz);
  step_time_->SetValue(taken.step_time);
  return true;
}

}  // namespace korvane
