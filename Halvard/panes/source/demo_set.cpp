#include "Halvard/panes/source/demo_set.h"

#include "Halvard/dialogs/demo_wave_dialog.h"
#include "Halvard/panes/source/demo_waves.h"
#include "panes/grid/rows.h"
#include "panes/message_box.h"
#include "platform/numbers.h"
#include "scope/setting_texts.h"

namespace korvane::halvard {
namespace {

constexpr int kDefaultSampleRate = 1'000'000;
constexpr int kDefaultPeriodMs = 1000;
constexpr int kDefaultBufferLength = 10'000;
constexpr int kDefaultLineWidth = 1;

constexpr int kLargest = 9'999'999;
constexpr int kPercent = 100;
constexpr IntRange kPositive{1, kLargest};
constexpr IntRange kPhaseDegrees{-180, 180};
constexpr IntRange kLineWidths{0, 5};
constexpr double kMaxAttenuationDb = 100;

bool CanBeSampled(std::uint64_t frequency_hz, std::uint64_t rate_hz) { return 2 * frequency_hz <= rate_hz; }

}  // namespace

CSbqYShiProperty::CSbqYShiProperty(CSbqYanshiWave& source) : source_(source) {
  for (const int channel : {kChannel1, kChannel2}) {
    source_.waves(channel).SetWaves({Channel().signal});
    source_.waves(channel).SetOffset(0);
  }
  source_.SetSampleRate(kDefaultSampleRate);
  source_.SetPeriod(std::chrono::milliseconds(kDefaultPeriodMs));
  source_.SetSamplesPerFrame(kDefaultBufferLength);

  AddChannelControl();
  AddChannelProperty();
  AddDataProperty();
  UpdateRows();
}

bool CSbqYShiProperty::CanClose() {
  if (!IsRunning()) return true;
  ShowMessage(&Widget(), tr("Please close emulation mode! Tay again!"));
  return false;
}

void CSbqYShiProperty::AddChannelControl() {
  PropertyItem& group = Grid().AddGroup(tr("Channel Control"));
  for (const auto& [channel, name] : kChannelNames) {
    AddCheckBox(group, ToQString(name), false, tr("Control %1").arg(ToQString(name)),
                [this, channel = channel](bool run) {
                  run ? source_.StartChannel(channel) : source_.StopChannel(channel);
                  ReadSignal();
                });
  }
}

void CSbqYShiProperty::AddChannelProperty() {
  PropertyItem& group = Grid().AddGroup(tr("Channel Property"));
  AddCodeList(group, tr("Channel Select"), kChannelNames, selected_, tr("Select the set channel of property"),
              [this](int channel) {
                selected_ = channel;
                ReadSignal();
              });
  wave_ = &group.Add<CComboBoxProp>(tr("wave"), ListOption{}, OptionsOf(kGeneratorWaves), tr("Select wave"));
  wave_->OnComboSelect([this](const ListOption& option) { SelectWave(option.data.toInt()); });
  AddSignalRows(group);
  bias_ = &AddSpinNumber(group, tr("Bias"), 0, {-kLargest, kLargest}, tr("Set Bias"),
                         [this](int millivolts) { source_.waves(selected_).SetOffset(millivolts); });
  group.Add<CSimBoundedNumberSubProp>(tr("line Width"), kDefaultLineWidth, IntRange{}, tr("Set Line Width"))
      .EnableSpinControl(kLineWidths);
}

void CSbqYShiProperty::AddSignalRows(PropertyItem& group) {
  const auto sets = [this]<class T>(T CBasicWave::*field) {
    return [this, field](T value) {
      Selected().signal.*field = value;
      SendSignal();
    };
  };
  duty_ = &AddSpinNumber(group, tr("Rectangular Duty Cycle(%)"), 0, {0, kPercent}, tr("Set Rectangular Duty Cycle"),
                         [set = sets(&CBasicWave::duty)](double percent) { set(percent / kPercent); });
  peak_ = &AddSpinNumber(group, tr("Peak"), 0, {0, kLargest}, tr("Set Peak"), sets(&CBasicWave::amplitude_mv));
  frequency_ = &AddSpinNumber(group, tr("Frequency(Hz)"), 0, kPositive, tr("Set Frequency"),
                              [this](int hz) { SetFrequency(hz); });
  phase_ = &AddSpinNumber(group, tr("Initial Phase"), 0, kPhaseDegrees, tr("Set Initial Phase"),
                          sets(&CBasicWave::phase_degrees));
  attenuation_ = &group.Add<CDoubleFormatProp>(tr("Attenuation(dB)"), 0.0, tr("Set Attenuation"));
  attenuation_->SetRange(0, kMaxAttenuationDb);
  attenuation_->SetPrecision(2);
  attenuation_->OnPropertyChanged(sets(&CBasicWave::attenuation_db));
}

void CSbqYShiProperty::AddDataProperty() {
  PropertyItem& data = Grid().AddGroup(tr("Data Property"));
  sample_rate_ = &AddSpinNumber(data, tr("Sample"), kDefaultSampleRate, kPositive, tr("Sample"),
                                [this](int hz) { SetSampleRate(hz); });
  data.Add<TextProp>(tr("Bits"), "32", tr("Data Bits")).SetReadOnly(true);
  AddSpinNumber(data, tr("Refresh rate(ms)"), kDefaultPeriodMs, kPositive, tr("Set Refresh rate"),
                [this](int ms) { source_.SetPeriod(std::chrono::milliseconds(ms)); });

  buffer_length_ = &AddSpinNumber(Grid().AddGroup(tr("buffer")), tr("Buffer Length"), kDefaultBufferLength, kPositive,
                                  tr("Set Buffer Length"),
                                  [this](int count) { source_.SetSamplesPerFrame(static_cast<std::size_t>(count)); });
}

void CSbqYShiProperty::SelectWave(int wave) {
  if (wave == kMixWave) return ComposeMix();
  Selected().mixed = false;
  Selected().signal.shape = kDemoShapes[static_cast<std::size_t>(wave)];
  SendSignal();
  UpdateRows();
}

void CSbqYShiProperty::ComposeMix() {
  const bool was_mixed = std::exchange(Selected().mixed, true);
  UpdateRows();
  if (CSbqYanshiWaveDialog(source_, selected_, &Widget()).exec() == QDialog::Accepted) return;
  Selected().mixed = was_mixed;
  UpdateRows();
}

void CSbqYShiProperty::SetFrequency(int hz) {
  const auto frequency = static_cast<std::uint32_t>(hz);
  if (!CanBeSampled(frequency, source_.sample_rate()))
    return RefuseFrequency(*frequency_, Selected().signal.frequency_hz);
  Selected().signal.frequency_hz = frequency;
  SendSignal();
}

void CSbqYShiProperty::SetSampleRate(int hz) {
  const auto rate = static_cast<std::uint32_t>(hz);
  for (const int channel : {kChannel1, kChannel2}) {
    for (const CBasicWave& signal : source_.waves(channel).waves()) {
      if (!CanBeSampled(signal.frequency_hz, rate)) return RefuseFrequency(*sample_rate_, source_.sample_rate());
    }
  }
  source_.SetSampleRate(rate);
}

void CSbqYShiProperty::RefuseFrequency(CSimBoundedNumberSubProp& row, std::uint32_t old_hz) {
  row.SetValue(static_cast<int>(old_hz));
  ShowMessage(&Widget(), tr("frequency shoule lease than half of the sample！"));
}

void CSbqYShiProperty::SendSignal() {
  Selected().signal.combine = CombineMode::kReplace;
  source_.waves(selected_).SetWaves({Selected().signal});
}

/// A mix of a single signal turns back into that signal's plain wave here.
void CSbqYShiProperty::ReadSignal() {
  const std::vector<CBasicWave> waves = source_.waves(selected_).waves();
  if (!waves.empty()) Selected() = {.signal = waves.front(), .mixed = waves.size() > 1};
  UpdateRows();
}

void CSbqYShiProperty::UpdateRows() {
  const auto& [signal, mixed] = Selected();
  wave_->SelectData(CodeData(mixed ? kMixWave : WaveOf(signal.shape)));
  duty_->SetValue(TruncateTolerant(signal.duty * kPercent));
  peak_->SetValue(signal.amplitude_mv);
  frequency_->SetValue(static_cast<int>(signal.frequency_hz));
  phase_->SetValue(signal.phase_degrees);
  attenuation_->SetValue(signal.attenuation_db);
  bias_->SetValue(source_.waves(selected_).offset_mv());

  duty_->SetVisible(!mixed && signal.shape == DemoShape::kSquare);
  for (PropertyItem* row : std::initializer_list<PropertyItem*>{peak_, frequency_, phase_, attenuation_}) {
    row->SetVisible(!mixed);
  }
  sample_rate_->SetEnabled(!IsRunning());
  buffer_length_->SetEnabled(!IsRunning());
}

}  // namespace korvane::halvard
