#include "Pellan/design/fir_sampling_dialog.h"

#include <QBoxLayout>
#include <QPushButton>
#include <algorithm>

#include "Pellan/views/curve.h"
#include "numeric/fir/fir_design.h"
#include "panes/icons.h"
#include "panes/message_box.h"

namespace korvane::pellan {
namespace {

constexpr int kListDecimals = 2;
constexpr int kLimitDecimals = 6;
constexpr AxisRange kUnitRange{0, 1};
constexpr QSize kSmallestPreview{480, 240};
constexpr QSize kFirstSize{680, 580};

QLineEdit* NewListEdit(const char* name, const std::vector<double>& values) {
  QStringList texts;
  for (const double value : values) texts << FormatFixed(value, kListDecimals);
  auto* edit = new QLineEdit(texts.join(", "));
  edit->setObjectName(name);
  return edit;
}

}  // namespace

CFirFreqDesignDialog::CFirFreqDesignDialog(CFreqFirFilter filter, PlotClrMng& colors, QWidget* parent)
    : QDialog(parent),
      filter_(std::move(filter)),
      order_(NewIntegerEdit("order", filter_.Parameters().order)),
      frequencies_(NewListEdit("frequencies", filter_.Parameters().frequencies)),
      magnitudes_(NewListEdit("magnitudes", filter_.Parameters().magnitudes)),
      window_(NewWindowBox(filter_.Parameters().window)),
      parameter_(NewRealEdit("parameter", filter_.Parameters().window_parameter)),
      preview_(colors, TimeAxisType::kNumber, tr("Window Length/n")) {
  setWindowTitle(tr("FIR Frequency Sampling Method"));
  frequencies_->setToolTip(tr("Rising from 0 to 1, which is half the sample rate. Give a value twice for a jump."));
  magnitudes_->setToolTip(tr("One for each frequency"));
  auto* group = new FieldGroup;
  group->Add(tr("Order"), order_);
  group->AddWide(tr("Normal Freq(0~1)"), frequencies_);
  group->AddWide(tr("Magnitude"), magnitudes_);
  group->Add(tr("Window type"), window_);
  group->AddBeside(tr("Window parameter"), parameter_);

  preview_.setMinimumSize(kSmallestPreview);
  preview_.SetTimeAxisRange(kUnitRange);
  AttachTrace(preview_, preview_store_, tr("Amplitude"), PlotUnitType::kNumber);

  auto* design = new QPushButton(Icon("fir_sampling"), tr("Design"));
  design->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(design);
  buttons->addWidget(NewDialogButtons(*this, tr("OK")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(&preview_, 1);
  layout->addLayout(buttons);
  resize(kFirstSize);

  const auto enable_parameter = [this] { parameter_->setEnabled(WindowHasParameter(window_->Value())); };
  enable_parameter();
  connect(window_, &QComboBox::currentIndexChanged, this, enable_parameter);
  connect(design, &QPushButton::clicked, this, &CFirFreqDesignDialog::OnDesign);
}

std::optional<FreqFirParameters> CFirFreqDesignDialog::ReadEntries() {
  if (!CheckNumbers(*this)) return std::nullopt;
  const FreqFirParameters entries{.sample_rate = filter_.GetSampleRate(),
                                  .frequencies = ParseNumberList(frequencies_->text().toStdString()),
                                  .magnitudes = ParseNumberList(magnitudes_->text().toStdString()),
                                  .window = window_->Value(),
                                  .window_parameter = parameter_->Value(),
                                  .order = IntegerOf(order_)};
  const auto [lowest, highest] = WindowParameterLimits(entries.window);
  if (WindowHasParameter(entries.window) && (entries.window_parameter < lowest || entries.window_parameter > highest)) {
    ShowWarning(this, tr("%1Window Parameters[%2,%3]")
                          .arg(window_->currentText(), FormatFixed(lowest, kLimitDecimals),
                               FormatFixed(highest, kLimitDecimals)));
    return std::nullopt;
  }
  if (entries.frequencies.size() != entries.magnitudes.size()) {
    ShowWarning(this, tr("The length of Normal Freq and Magnitude shoule be equal."));
    return std::nullopt;
  }
  return entries;
}

void CFirFreqDesignDialog::OnDesign() {
  const std::optional<FreqFirParameters> entries = ReadEntries();
  if (!entries) return;
  filter_.Draft() = *entries;
  if (!ReportDesign(this, filter_.Design())) return;
  designed_ = true;
  ShowPreview();
}

void CFirFreqDesignDialog::ShowPreview() {
  const std::string& trace = preview_.axes().front()->name();
  const std::vector<double> magnitude = filter_.GetMagnitude(kMagnitudePoints);
  WriteCurve(preview_store_, trace, magnitude, kUnitRange.span());
  preview_.SetTimeAxisRange(kUnitRange);
  // From 0 to 1, or to the peak of the ripple that rises above 1.
  const auto peak = std::ranges::max_element(magnitude);
  FitValueAxis(preview_, trace, {kUnitRange.low, std::max(kUnitRange.high, peak != magnitude.end() ? *peak : 0)});
  preview_.update();
}

void CFirFreqDesignDialog::accept() {
  if (!designed_) OnDesign();
  if (designed_) QDialog::accept();
}

}  // namespace korvane::pellan
