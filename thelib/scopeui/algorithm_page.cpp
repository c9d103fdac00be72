#include "scopeui/algorithm_page.h"

#include <QBoxLayout>
#include <QCheckBox>

#include "device/stored_values.h"
#include "panes/controls/dialog_parts.h"
#include "panes/controls/numeric_edit.h"
#include "panes/icons.h"
#include "scope/hub/basic_hub.h"

namespace korvane {
namespace {

constexpr NumericEdit::Format kSensitivities{kLowestSensitivity, kHighestSensitivity, NumericEdit::kAnyDecimals};
constexpr NumericEdit::Format kSampleLimits{4096, 1'024'000};
constexpr NumericEdit::Format kStartCounts{1, kHighestStartCount};
constexpr NumericEdit::Format kFilterLengths{1024, 1'024'000};

}  // namespace

COptionAlgorithmPage::COptionAlgorithmPage(SbqBasicMngCenter& hub)
    : hub_(hub),
      enhanced_(new QCheckBox(tr("Enhancement Algorithm"))),
      setting_memory_(new QCheckBox(tr("Setting Memory"))) {
  setWindowTitle(tr("Oscilloscope Parameter"));
  setWindowIcon(Icon("view_wave"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins({});
  const auto add = [this](QFormLayout& form, const QString& label, const NumericEdit::Format& format, auto value) {
    NumericEdit* edit = AddField(form, label, new NumericEdit(format, static_cast<double>(value)));
    connect(edit, &QLineEdit::textEdited, this, &PropertyPage::Modified);
    return edit;
  };
  const CalculationSettings now = hub.calculation().settings();

  QFormLayout& frequency = *AddFormGroup(*column, tr("Frequency Algorithm"));
  frequency.addRow(enhanced_);
  min_codes_ = add(frequency, tr("Minimum amplitude(ADC)"), {}, now.measure.min_amplitude_codes);
  min_volts_ = add(frequency, tr("Minimum amplitude(V)"), NumericEdit::kAnyNumber, now.measure.min_amplitude_volts);
  sensitivity_ = add(frequency, tr("Normal Sensitivity(0.1~0.9)"), kSensitivities, now.measure.sensitivity);

  QFormLayout& interpolation = *AddFormGroup(*column, tr("Interpolation Algorithm"));
  sample_limit_ =
      add(interpolation, tr("Interpolation Data Total Length"), kSampleLimits, now.interpolation.sample_limit);
  start_count_ = add(interpolation, tr("Interpolation Start Count"), kStartCounts, now.interpolation.start_count);

  QFormLayout& filter = *AddFormGroup(*column, tr("Filter Algorithm"));
  filter_length_ = add(filter, tr("Filter Process Data Max Length"), kFilterLengths, now.filter_length_limit);

  column->addWidget(setting_memory_);
  column->addStretch();
  AlignFields(*this);

  enhanced_->setChecked(now.measure.enhanced_detector);
  setting_memory_->setChecked(IsSettingMemoryOn(hub.settings()));
  for (QCheckBox* box : {enhanced_, setting_memory_}) connect(box, &QCheckBox::toggled, this, &PropertyPage::Modified);
}

bool COptionAlgorithmPage::Validate() {
  return NumericEdit::CommitAll({min_codes_, min_volts_, sensitivity_, sample_limit_, start_count_, filter_length_});
}

bool COptionAlgorithmPage::Apply() {
  hub_.SetMeasureSettings({.enhanced_detector = enhanced_->isChecked(),
                           .sensitivity = sensitivity_->Value(),
                           .min_amplitude_codes = Truncate(min_codes_->Value()),
                           .min_amplitude_volts = min_volts_->Value()});
  SbqCalCenterMng& calculation = hub_.calculation();
  calculation.SetInterpolationStartCount(Truncate(start_count_->Value()));
  calculation.SetInterpolationSampleLimit(Truncate<std::size_t>(sample_limit_->Value()));
  calculation.SetFilterLengthLimit(Truncate<std::size_t>(filter_length_->Value()));
  hub_.settings().SetBool(kSettingMemoryName, setting_memory_->isChecked());
  return true;
}

}  // namespace korvane
