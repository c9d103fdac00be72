#include "Lumet/views/math_panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>

#include "Lumet/plots/simple_dso_plot.h"
#include "panes/qt_text.h"
#include "scope/setting_texts.h"
#include "scope/views/views_mng.h"

namespace korvane::lumet {
namespace {

constexpr int kKnobTop = 15;
constexpr int kLargestOffsetMv = 200000;
constexpr double kMillivoltsPerVolt = 1000;

void FillChannels(QComboBox& list) {
  for (const auto& [code, name] : kChannelNames) list.addItem(ToQString(name), code);
}

}  // namespace

TraceScaleControls::TraceScaleControls(SimpleDsoPlot& plot, std::string trace, const double& per_division,
                                       ApplyScale apply, QWidget* parent)
    : QWidget(parent),
      plot_(plot),
      trace_(std::move(trace)),
      per_division_(per_division),
      apply_(std::move(apply)),
      knob_(new CKnobAxisControl),
      offset_(new QSpinBox) {
  knob_->setObjectName(QString::fromStdString(trace_).toLower() + "_volts");
  knob_->setRange(0, kKnobTop);
  knob_->m_nMajorTickStep = 3;
  knob_->m_nMinorTickStep = 1;
  knob_->m_clrDot = QColor::fromRgba(CKnobControl::kViewDotColor);
  knob_->setFixedSize(150, 110);
  offset_->setRange(-kLargestOffsetMv, kLargestOffsetMv);
  offset_->setSuffix(" mV");
  auto* form = new QFormLayout(this);
  form->addRow(knob_);
  form->addRow(tr("Vertical Offset"), offset_);
  connect(knob_, &CKnobControl::Turned, this, [this] { apply_(knob_->Value()); });
  connect(offset_, &QSpinBox::valueChanged, this, [this](int millivolts) {
    if (!showing_) plot_.SetTracePosition(trace_, millivolts / kMillivoltsPerVolt);
  });
  Refresh();
}

void TraceScaleControls::Refresh() {
  showing_ = true;
  knob_->SelectValue(per_division_);
  offset_->setValue(static_cast<int>(std::lround(plot_.GetTracePosition(trace_) * kMillivoltsPerVolt)));
  showing_ = false;
}

CMathSettingDlg::CMathSettingDlg(CSbqViewsMng& views, SimpleDsoPlot& plot, const double& per_division,
                                 TraceScaleControls::ApplyScale apply_scale, QWidget* parent)
    : QDialog(parent),
      views_(views),
      power_(new QPushButton(tr("Math"))),
      operation_(new QComboBox),
      a_(new QComboBox),
      b_(new QComboBox),
      scale_(new TraceScaleControls(plot, "Math", per_division, std::move(apply_scale))) {
  setWindowTitle(tr("Math"));
  power_->setCheckable(true);
  for (const auto& [code, name] : kMathOperations) operation_->addItem(ToQString(name), static_cast<unsigned>(code));
  FillChannels(*a_);
  FillChannels(*b_);
  auto* form = new QFormLayout(this);
  form->addRow(power_);
  form->addRow(tr("Operation"), operation_);
  form->addRow(tr("Source A"), a_);
  form->addRow(tr("Source B"), b_);
  form->addRow(scale_);

  connect(power_, &QPushButton::clicked, this, [this](bool on) { views_.SetMathOn(on); });
  connect(operation_, &QComboBox::activated, this,
          [this] { views_.SetMathOperation(static_cast<SbqSourceKind>(operation_->currentData().toUInt())); });
  connect(a_, &QComboBox::activated, this, [this] { views_.SetMathOperandA(a_->currentData().toInt()); });
  connect(b_, &QComboBox::activated, this, [this] { views_.SetMathOperandB(b_->currentData().toInt()); });
}

void CMathSettingDlg::showEvent(QShowEvent* event) {
  Refresh();
  QDialog::showEvent(event);
}

void CMathSettingDlg::Refresh() {
  power_->setChecked(views_.IsMathOn());
  const SourceKey& key = views_.GetMathKey();
  operation_->setCurrentIndex(std::max(0, operation_->findData(static_cast<unsigned>(key.kind))));
  a_->setCurrentIndex(key.channel == 1 ? 0 : 1);
  b_->setCurrentIndex(key.operand == 1 ? 0 : 1);
  scale_->Refresh();
}

}  // namespace korvane::lumet
