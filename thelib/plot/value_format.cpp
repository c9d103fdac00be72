#include "plot/value_format.h"

#include <fmt/format.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace korvane {
namespace {

constexpr double kMillivoltsPerVolt = 1e3;
constexpr double kNanosecondsPerSecond = 1e9;
constexpr double kLowestCountedHz = 5;
constexpr int kFineDecimals = 3;

constexpr ScaledUnit kKilo{1e3, "K"};
constexpr ScaledUnit kMega{1e6, "M"};

const char* Suffix(PlotUnitType unit) {
  switch (unit) {
    case PlotUnitType::kVolts: return " V";
    case PlotUnitType::kRadians: return " rad";
    case PlotUnitType::kDegrees: return " deg";
    case PlotUnitType::kDecibel: return " dB";
    case PlotUnitType::kDbV: return " dBV";
    case PlotUnitType::kDbmV: return " dBmV";
    case PlotUnitType::kDbmW: return " dBmW";
    default: return "";
  }
}

bool ReadsInMillivolts(double value, PlotUnitType unit) { return unit == PlotUnitType::kVolts && std::abs(value) < 1; }

QString FormatHertz(double frequency_hz, int decimals, ScaledUnit prefix) {
  return FormatFixed(frequency_hz / prefix.size, decimals) + ' ' + prefix.name + "Hz";
}

}  // namespace

ScaledUnit TimeUnitFor(double time_ns) {
  for (const ScaledUnit unit : {ScaledUnit{kNanosecondsPerSecond, "s"}, {1e6, "ms"}, {1e3, "us"}}) {
    if (std::abs(time_ns) >= unit.size) return unit;
  }
  return {1, "ns"};
}

ScaledUnit FrequencyPrefixFor(double frequency_hz) {
  for (const ScaledUnit prefix : {kMega, kKilo}) {
    if (std::abs(frequency_hz) >= prefix.size) return prefix;
  }
  return {};
}

ScaledUnit FrequencyPrefixFor(double frequency_hz, int decimals) {
  constexpr std::array kPrefixes{kMega, kKilo, ScaledUnit{}};
  for (std::size_t i = 0; i + 1 < kPrefixes.size(); ++i) {
    const ScaledUnit smaller = kPrefixes[i + 1];
    const std::string printed = fmt::format("{:.{}f}", std::abs(frequency_hz) / smaller.size, decimals);
    double value = 0;
    std::from_chars(printed.data(), printed.data() + printed.size(), value);
    if (value >= kPrefixes[i].size / smaller.size) return kPrefixes[i];
  }
  return {};
}

QString FormatFixed(double value, int decimals) {
  const std::string text = fmt::format("{:.{}f}", value, decimals);
  const bool negative_zero = text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos;
  return QString::fromStdString(negative_zero ? text.substr(1) : text);
}

QString FormatValueWithUnit(double value, int decimals, PlotUnitType unit) {
  if (ReadsInMillivolts(value, unit)) return FormatFixed(value * kMillivoltsPerVolt, decimals) + " mV";
  return FormatFixed(value, decimals) + Suffix(unit);
}

QString FormatValueWithUnitWidth(double reference, double value, PlotUnitType unit) {
  return FormatFixed(ReadsInMillivolts(reference, unit) ? value * kMillivoltsPerVolt : value, kFineDecimals);
}

QString FormatScalePerDivision(double value, const QString& word, PlotUnitType unit) {
  const double printed = ReadsInMillivolts(value, unit) ? value * kMillivoltsPerVolt : value;
  return FormatValueWithUnit(value, std::abs(printed) >= 1 ? 0 : kFineDecimals, unit) + '/' + word;
}

QString FormatAxisValue(double value, TimeAxisType type, int decimals) {
  switch (type) {
    case TimeAxisType::kNumber: return FormatFixed(value, decimals);
    case TimeAxisType::kTime: return FormatTimeText(value, decimals);
    case TimeAxisType::kFrequency:
    case TimeAxisType::kLogFrequency: return FormatHertz(value, decimals, FrequencyPrefixFor(value, decimals));
    case TimeAxisType::kVolts: return FormatValueWithUnit(value, decimals, PlotUnitType::kVolts);
  }
  return {};
}

QString FormatTimeText(double time_ns, int decimals) {
  const ScaledUnit unit = TimeUnitFor(time_ns);
  return FormatFixed(time_ns / unit.size, decimals) + ' ' + unit.name;
}

QString FormatFrequency(double frequency_hz) {
  return FormatHertz(frequency_hz, kFineDecimals, FrequencyPrefixFor(frequency_hz, kFineDecimals));
}

QString FormatFrequencyFromPeriod(double period_ns) {
  return FormatFrequency(period_ns == 0 ? 0 : kNanosecondsPerSecond / period_ns);
}

QString FormatFrequencyField(double frequency_hz) {
  constexpr int kDecimals = 4;
  if (frequency_hz == 0) return "********         ";
  const ScaledUnit prefix = FrequencyPrefixFor(std::max(frequency_hz, 0.0), kDecimals);
  return FormatHertz(frequency_hz, kDecimals, prefix) + (prefix.size == 1 ? "   " : "  ");
}

QString FormatSampleRateLabel(std::uint64_t rate_hz) {
  const ScaledUnit prefix = FrequencyPrefixFor(static_cast<double>(rate_hz));
  const std::uint64_t whole_units = rate_hz / static_cast<std::uint64_t>(prefix.size);
  return QCoreApplication::translate("plot", "Sample") + ' ' + QString::number(whole_units) + ' ' + prefix.name + "Hz";
}

QString FormatFreqCounterReadout(bool count_available, double frequency_hz) {
  constexpr int kDecimals = 6;
  const QString label = QCoreApplication::translate("plot", "Freq Counter");
  if (!count_available || frequency_hz < kLowestCountedHz) return label + " F < 5 Hz";
  return label + " F = " + FormatHertz(frequency_hz, kDecimals, FrequencyPrefixFor(frequency_hz, kDecimals));
}

QString FormatFrequencyRatio(double x_frequency_hz, double y_frequency_hz) {
  QString ratio = "        0 : 0        ";
  if (x_frequency_hz > 0 && y_frequency_hz > 0) {
    const double lower = std::min(x_frequency_hz, y_frequency_hz);
    ratio = "    " + FormatFixed(x_frequency_hz / lower, kFineDecimals) + " : " +
            FormatFixed(y_frequency_hz / lower, kFineDecimals) + "    ";
  }
  return "F= " + FormatFrequency(x_frequency_hz) + ratio + "F= " + FormatFrequency(y_frequency_hz);
}

}  // namespace korvane
