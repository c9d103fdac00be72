#include "scopeui/plots/measure_format.h"

#include <array>
#include <cmath>

#include "plot/value_format.h"

namespace korvane {
namespace {

using enum Reading;

constexpr std::array kTableOrder{kMin,
                                 kMax,
                                 kPeakToPeak,
                                 kRms,
                                 kMean,
                                 kSdev,
                                 kBase,
                                 kTop,
                                 kAmplitude,
                                 kCycleMean,
                                 kCycleRms,
                                 kCycleSdev,
                                 kFrequency,
                                 kCycle,
                                 kPhase,
                                 kNegativeDuty,
                                 kPositiveDuty,
                                 kNegativePulseWidth,
                                 kPositivePulseWidth};
static_assert(kTableOrder.size() == kMeasureKeys.size());

constexpr std::array<const char*, ViewHarmonicInfo::kHarmonics> kOrdinals{"1st ", "2nd ", "3rd ", "4th ",
                                                                          "5th ", "6th ", "7th "};

struct Figure {
  FftFigure flag;
  const char* label;
  double ViewHarmonicInfo::*value;
  const char* unit;
};

constexpr std::array kFigures{
    Figure{FftFigure::kThdDb, "THD  ", &ViewHarmonicInfo::thd_db, " dB"},
    Figure{FftFigure::kThdPercent, "THD  ", &ViewHarmonicInfo::thd_percent, " %"},
    Figure{FftFigure::kSnr, "SNR  ", &ViewHarmonicInfo::snr_db, " dB"},
    Figure{FftFigure::kSinad, "SINAD  ", &ViewHarmonicInfo::sinad_db, " dB"},
    Figure{FftFigure::kEnob, "ENOB  ", &ViewHarmonicInfo::enob_bits, " Bit"},
    Figure{FftFigure::kSfdr, "SFDR  ", &ViewHarmonicInfo::sfdr_db, " dB"},
};

constexpr int kLevelDecimals = 3;
constexpr int kWidthDecimals = 2;
constexpr int kFigureDecimals = 4;
constexpr double kMillivoltsPerVolt = 1e3;
constexpr double kNanosecondsPerSecond = 1e9;

// Unlike everywhere else, exactly 1 V still reads in millivolts here.
QString Level(const char* label, MeasureValue volts) {
  if (!volts.valid) return label + QString("****  ");
  if (std::abs(volts.value) > 1) return label + FormatFixed(volts.value, kLevelDecimals) + " V  ";
  return label + FormatFixed(volts.value * kMillivoltsPerVolt, kLevelDecimals) + " mV  ";
}

QString Duty(const char* label, MeasureValue percent) {
  return label + (percent.valid ? FormatFixed(percent.value, 1) + '%' : QString("****  "));
}

QString Width(const char* label, MeasureValue width_ns) {
  return label + (width_ns.valid ? FormatTimeText(width_ns.value, kWidthDecimals) : QString("****"));
}

}  // namespace

QString FormatMeasure(Reading reading, const ViewMeasureInfo& info) {
  const bool unclipped = info.maximum != info.range_top && info.minimum != info.range_bottom;
  // An extreme is still good when only the other one is clipped, unless the two are the same.
  const bool apart = info.minimum != info.maximum;
  const bool has_frequency = info.frequency_hz > 0;
  switch (reading) {
    case kMin: return Level("Vmin= ", {apart ? info.minimum != info.range_bottom : unclipped, info.minimum});
    case kMax: return Level("Vmax= ", {apart ? info.maximum != info.range_top : unclipped, info.maximum});
    case kPeakToPeak: return Level("Vpp= ", {unclipped, info.maximum - info.minimum});
    case kRms: return Level("Vrms= ", {unclipped, info.rms});
    case kMean: return Level("Vmean= ", {unclipped, info.mean});
    case kSdev: return Level("Vsdev= ", {unclipped, info.sdev});
    case kCycleRms: return Level("Vcrms= ", {unclipped, info.cycle_rms});
    case kCycleMean: return Level("Vcmean= ", {unclipped, info.cycle_mean});
    case kCycleSdev: return Level("Vcsdev= ", {unclipped, info.cycle_sdev});
    case kTop: return Level("Vtop= ", info.top);
    case kBase: return Level("Vbase= ", info.base);
    case kAmplitude: return Level("Vampl= ", {info.top.valid && info.base.valid, info.top.value - info.base.value});
    // A frame shorter than a period has no frequency, which is not one of 0 Hz.
    case kCycle:
      return "Cycle " + (has_frequency ? FormatTimeText(kNanosecondsPerSecond / info.frequency_hz, kLevelDecimals)
                                       : QString("****"));
    case kFrequency: return "F= " + (has_frequency ? FormatFrequency(info.frequency_hz) : QString("****")) + "  ";
    case kPhase: return "P= " + FormatFixed(info.phase_degrees, 0);
    case kPositiveDuty: return Duty("Duty(+)= ", info.positive_duty);
    case kNegativeDuty: return Duty("Duty(-)= ", info.negative_duty);
    case kPositivePulseWidth: return Width("Pulse(+)= ", info.positive_width_ns);
    case kNegativePulseWidth: return Width("Pulse(-)= ", info.negative_width_ns);
  }
  return {};
}

QStringList FormatMeasureCells(const MeasureShowFlags& flags, const ViewMeasureInfo& info) {
  QStringList cells;
  for (const Reading reading : kTableOrder) {
    if (flags[reading]) cells << FormatMeasure(reading, info);
  }
  return cells;
}

QStringList FormatHarmonicCells(const FftShowFlags& flags, const ViewHarmonicInfo& info) {
  QStringList cells;
  if (flags[FftFigure::kHarmonics]) {
    const PlotUnitType unit = SpectrumRefToUnitType(info.amplitude_unit);
    for (std::size_t i = 0; i < kOrdinals.size(); ++i) {
      cells << kOrdinals[i] + FormatFrequencyField(info.frequencies_hz[i]) +
                   FormatValueWithUnit(info.amplitudes[i], kLevelDecimals, unit);
    }
  }
  for (const Figure& figure : kFigures) {
    if (flags[figure.flag]) cells << figure.label + FormatFixed(info.*figure.value, kFigureDecimals) + figure.unit;
  }
  return cells;
}

int CountHarmonicCells(const FftShowFlags& flags) {
  return flags.CountLines() + (flags[FftFigure::kHarmonics] ? ViewHarmonicInfo::kHarmonics - 1 : 0);
}

TraceReadouts MeasureReadouts(const MeasureShowFlags& flags, const ViewMeasureInfo& info) {
  return {.cells = [&flags, &info] { return FormatMeasureCells(flags, info); },
          .sample_rate_hz =
              [&info] { return HasSamples(info.status) ? std::optional(info.sample_rate_hz) : std::nullopt; }};
}

TraceReadouts HarmonicReadouts(const FftShowFlags& flags, const ViewHarmonicInfo& info) {
  return {.cells = [&flags, &info] { return FormatHarmonicCells(flags, info); }};
}

}  // namespace korvane
