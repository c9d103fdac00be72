#include "scopeui/measure_sheet.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>

#include "panes/qt_text.h"
#include "scope/views/basic_views_mng.h"

namespace korvane {
namespace {

/// Groups of check boxes, each box for one flag of the display.
class MeasurePage : public PropertyPage {
  Q_DECLARE_TR_FUNCTIONS(MeasurePage)

 public:
  bool Apply() final {
    MeasureDisplay display = views_.GetDisplay();
    for (const auto& [box, flag] : boxes_) flag(display) = box->isChecked();
    views_.SetDisplay(display);
    return true;
  }

 protected:
  using Flag = std::function<bool&(MeasureDisplay&)>;

  MeasurePage(CSbqBasicViewsMng& views, const QString& title) : views_(views), column_(new QVBoxLayout(this)) {
    setWindowTitle(title);
    setObjectName(title);
    column_->setContentsMargins({});
    column_->addStretch();
  }

  void BeginGroup(const QString& title) {
    auto* group = new QGroupBox(title);
    column_->insertWidget(column_->count() - 1, group);
    grid_ = new QGridLayout(group);
    cell_ = 0;
    for (int column = 0; column < kColumns; ++column) {
      grid_->setColumnMinimumWidth(column, kColumnCharacters * fontMetrics().averageCharWidth());
      grid_->setColumnStretch(column, 1);
    }
  }

  void AddFlag(const QString& text, Flag flag) {
    MeasureDisplay display = views_.GetDisplay();
    auto* box = new QCheckBox(text);
    box->setChecked(flag(display));
    connect(box, &QCheckBox::toggled, this, &PropertyPage::Modified);
    grid_->addWidget(box, cell_ / kColumns, cell_ % kColumns);
    ++cell_;
    boxes_.emplace_back(box, std::move(flag));
  }

  void EndRow() { cell_ += kColumns - cell_ % kColumns; }

 private:
  static constexpr int kColumns = 3;
  static constexpr int kColumnCharacters = 19;

  CSbqBasicViewsMng& views_;
  QVBoxLayout* column_;
  QGridLayout* grid_ = nullptr;
  int cell_ = 0;
  std::vector<std::pair<QCheckBox*, Flag>> boxes_;
};

class CHardFreqMeasurePropertyPage : public MeasurePage {
 public:
  explicit CHardFreqMeasurePropertyPage(CSbqBasicViewsMng& views) : MeasurePage(views, tr("Oscilloscope")) {
    BeginGroup(windowTitle());
    AddFlag(tr("Sample"), [](MeasureDisplay& display) -> bool& { return display.switches.sample_rate; });
    BeginGroup(tr("Hard Frequence Counter"));
    AddFlag(tr("Frequence"), [](MeasureDisplay& display) -> bool& { return display.switches.hard_freq; });
  }
};

class CChannelMeasurePropertyPage : public MeasurePage {
 public:
  CChannelMeasurePropertyPage(CSbqBasicViewsMng& views, WaveTrace trace)
      : MeasurePage(views, ToQString(TraceName(trace))) {
    const auto add = [this, trace](const QString& text, Reading reading) {
      AddFlag(text, [=](MeasureDisplay& display) -> bool& { return display.waves[trace][reading]; });
    };
    BeginGroup(tr("Voltage"));
    add(tr("Minimum"), Reading::kMin);
    add(tr("Maximum"), Reading::kMax);
    add(tr("Peak-to-peak"), Reading::kPeakToPeak);
    add(tr("Rms"), Reading::kRms);
    add(tr("Mean"), Reading::kMean);
    add(tr("Sdev"), Reading::kSdev);
    add(tr("Cycle Rms"), Reading::kCycleRms);
    add(tr("Cycle Mean"), Reading::kCycleMean);
    add(tr("Cycle Sdev"), Reading::kCycleSdev);
    add(tr("Top"), Reading::kTop);
    add(tr("Base"), Reading::kBase);
    add(tr("Amplitude"), Reading::kAmplitude);
    BeginGroup(tr("Time"));
    add(tr("Period"), Reading::kCycle);
    add(tr("Frequence"), Reading::kFrequency);
    add(tr("Phase"), Reading::kPhase);
    add(tr("Duty(+)"), Reading::kPositiveDuty);
    add(tr("Duty(-)"), Reading::kNegativeDuty);
    EndRow();
    add(tr("Pulse Width(+)"), Reading::kPositivePulseWidth);
    add(tr("Pulse Width(-)"), Reading::kNegativePulseWidth);
  }
};

class CFftMeasurePropertyPage : public MeasurePage {
 public:
  CFftMeasurePropertyPage(CSbqBasicViewsMng& views, FftTrace trace) : MeasurePage(views, ToQString(TraceName(trace))) {
    const auto add = [this, trace](const QString& text, FftFigure figure) {
      AddFlag(text, [=](MeasureDisplay& display) -> bool& { return display.spectra[trace][figure]; });
    };
    BeginGroup(tr("FFT"));
    add(tr("Harmonic"), FftFigure::kHarmonics);
    EndRow();
    add(tr("SNR"), FftFigure::kSnr);
    add(tr("SINAD"), FftFigure::kSinad);
    add(tr("ENOB"), FftFigure::kEnob);
    add(tr("THD(dB)"), FftFigure::kThdDb);
    add(tr("THD(%)"), FftFigure::kThdPercent);
    add(tr("SFDR"), FftFigure::kSfdr);
  }
};

PropertyPages CreatePages(CSbqBasicViewsMng& views) {
  PropertyPages pages;
  pages.push_back(std::make_unique<CHardFreqMeasurePropertyPage>(views));
  for (const WaveTrace trace : kMeasuredTraces) {
    pages.push_back(std::make_unique<CChannelMeasurePropertyPage>(views, trace));
  }
  for (const FftTrace trace : kFftTraces) pages.push_back(std::make_unique<CFftMeasurePropertyPage>(views, trace));
  return pages;
}

}  // namespace

CMeasuresPropertySheet::CMeasuresPropertySheet(CSbqBasicViewsMng& views, QWidget* parent)
    : PropertySheet(tr("Measure"), CreatePages(views), parent) {}

}  // namespace korvane
