#include "Lumet/views/more_panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <cmath>

#include "Lumet/plots/simple_dso_plot.h"
#include "panes/qt_text.h"
#include "scope/panel/scope_panel.h"
#include "wave/rate_texts.h"

namespace korvane::lumet {
namespace {

constexpr int kArrowWidth = 16;
constexpr int kLargestBiasMv = 10000;
constexpr int kLargestOffsetMv = 200000;
constexpr double kMillivoltsPerVolt = 1000;

std::string_view TraceOf(int channel) { return channel == 1 ? "CH1" : "CH2"; }

}  // namespace

CMoreButton::CMoreButton(std::function<QWidget*()> create, QWidget* parent)
    : QPushButton(tr("More") + "   ", parent), create_(std::move(create)) {
  connect(this, &QPushButton::pressed, this, &CMoreButton::ShowPopup);
}

void CMoreButton::ShowPopup() {
  if (!create_) return;
  if (popup_ == nullptr) {
    popup_ = create_();
    popup_->setParent(this, Qt::Popup);
  }
  popup_->adjustSize();
  popup_->move(mapToGlobal(rect().bottomLeft()));
  popup_->show();
  popup_->raise();
  setDown(false);
}

void CMoreButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  option.rect = QRect(width() - kArrowWidth - 4, 0, kArrowWidth, height());
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

CMoreDlg::CMoreDlg(ScopePanel& panel, SimpleDsoPlot& plot, int channel)
    : panel_(panel),
      plot_(plot),
      channel_(channel),
      ac_(new QRadioButton(tr("AC"))),
      dc_(new QRadioButton(tr("DC"))),
      invert_(new QCheckBox(tr("Invert"))),
      bias_(new QSpinBox),
      amplitude_(new QDoubleSpinBox),
      offset_(new QSpinBox),
      smooth_(new QCheckBox(tr("Smooth"))) {
  setObjectName(QString("more%1").arg(channel));
  auto* layout = new QVBoxLayout(this);
  auto* coupling = new QGroupBox(tr("AC/DC"));
  auto* coupling_row = new QHBoxLayout(coupling);
  coupling_row->addWidget(ac_);
  coupling_row->addWidget(dc_);
  layout->addWidget(coupling);
  layout->addWidget(invert_);
  auto* calibration = new QGroupBox(tr("Calibration"));
  auto* form = new QFormLayout(calibration);
  bias_->setRange(-kLargestBiasMv, kLargestBiasMv);
  amplitude_->setRange(0.1, 10.0);
  amplitude_->setDecimals(3);
  amplitude_->setSingleStep(0.01);
  form->addRow(tr("Bias(mV)"), bias_);
  form->addRow(tr("Amplitude(0.1-10.0)"), amplitude_);
  layout->addWidget(calibration);
  auto* offset = new QGroupBox(tr("Vertical Offset"));
  auto* offset_row = new QHBoxLayout(offset);
  offset_->setRange(-kLargestOffsetMv, kLargestOffsetMv);
  offset_->setSuffix(" mV");
  offset_row->addWidget(offset_);
  layout->addWidget(offset);
  auto* smoothing = new QGroupBox(tr("Smooth"));
  (new QHBoxLayout(smoothing))->addWidget(smooth_);
  layout->addWidget(smoothing);

  const auto with_board = [this](auto change) {
    return [this, change](auto&&...) {
      if (!showing_ && panel_.HasBoard()) change();
    };
  };
  connect(ac_, &QRadioButton::clicked, this, with_board([this] { panel_.SetCoupling(channel_, true); }));
  connect(dc_, &QRadioButton::clicked, this, with_board([this] { panel_.SetCoupling(channel_, false); }));
  connect(invert_, &QCheckBox::clicked, this, with_board([this] { panel_.SetInvert(channel_, invert_->isChecked()); }));
  connect(smooth_, &QCheckBox::clicked, this,
          with_board([this] { panel_.SetSmoothing(channel_, smooth_->isChecked()); }));
  connect(bias_, &QSpinBox::valueChanged, this,
          with_board([this] { panel_.SetBias(channel_, bias_->value() / kMillivoltsPerVolt); }));
  connect(amplitude_, &QDoubleSpinBox::valueChanged, this,
          with_board([this] { panel_.SetZoom(channel_, amplitude_->value()); }));
  connect(offset_, &QSpinBox::valueChanged, this,
          with_board([this] { plot_.SetTracePosition(TraceOf(channel_), offset_->value() / kMillivoltsPerVolt); }));
}

void CMoreDlg::showEvent(QShowEvent* event) {
  ShowSettings();
  QWidget::showEvent(event);
}

void CMoreDlg::ShowSettings() {
  if (!panel_.HasBoard()) return;
  showing_ = true;
  const ChannelAdjustment adjustment = panel_.adjustment(channel_);
  ac_->setEnabled(panel_.HasCoupling());
  dc_->setEnabled(panel_.HasCoupling());
  (adjustment.ac_coupled ? ac_ : dc_)->setChecked(true);
  invert_->setChecked(adjustment.invert);
  smooth_->setChecked(panel_.IsSmoothed(channel_));
  // Rounded: 0.0299 V is 30 mV.
  bias_->setValue(static_cast<int>(std::lround(adjustment.bias * kMillivoltsPerVolt)));
  amplitude_->setValue(adjustment.zoom);
  offset_->setValue(static_cast<int>(std::lround(plot_.GetTracePosition(TraceOf(channel_)) * kMillivoltsPerVolt)));
  showing_ = false;
}

CMoreTimeDlg::CMoreTimeDlg(ScopePanel& panel, SimpleDsoPlot& plot)
    : panel_(panel),
      plot_(plot),
      fixed_(new QCheckBox(tr("Fixed Sample"))),
      rates_(new QComboBox),
      interpolation_(new QCheckBox(tr("Auto Interpolation"))),
      algorithm_(new QComboBox) {
  setObjectName("more_time");
  auto* form = new QFormLayout(this);
  form->addRow(fixed_, rates_);
  algorithm_->addItems({"Sin", "Spline"});
  form->addRow(interpolation_, new QWidget);
  form->addRow(tr("Algorithm"), algorithm_);
  auto* reset = new QPushButton(tr("Horizontal Offset Reset"));
  form->addRow(reset);

  connect(fixed_, &QCheckBox::clicked, this, [this](bool on) {
    if (!showing_ && panel_.HasBoard()) panel_.SetRateFixed(on);
  });
  connect(rates_, &QComboBox::activated, this, [this] {
    // The text cuts 1500 to "1K": the rate itself is kept beside it.
    if (panel_.HasBoard()) panel_.SetManualRate(rates_->currentData().toUInt());
  });
  connect(interpolation_, &QCheckBox::clicked, this, [this](bool on) {
    if (!showing_) panel_.SetInterpolationEnabled(on);
  });
  connect(algorithm_, &QComboBox::activated, this, [this](int index) {
    panel_.SetInterpolationMode(index == 0 ? InterpolationMode::kSin : InterpolationMode::kSpline);
  });
  connect(reset, &QPushButton::clicked, this, [this] { plot_.CentreTimeAt(0); });
}

void CMoreTimeDlg::showEvent(QShowEvent* event) {
  ShowSettings();
  QWidget::showEvent(event);
}

void CMoreTimeDlg::ShowSettings() {
  showing_ = true;
  const InterpolationSettings interpolation = panel_.interpolation();
  interpolation_->setChecked(interpolation.enabled);
  algorithm_->setCurrentIndex(interpolation.mode == InterpolationMode::kSin ? 0 : 1);
  if (panel_.HasBoard()) {
    const QSignalBlocker quiet(rates_);
    fixed_->setChecked(panel_.IsRateFixed());
    rates_->clear();
    for (const std::uint32_t rate : panel_.GetRateTable()) rates_->addItem(ToQString(FormatKiloMega(rate)), rate);
    rates_->setCurrentIndex(std::max(0, rates_->findData(panel_.manual_rate())));
  }
  showing_ = false;
}

}  // namespace korvane::lumet
