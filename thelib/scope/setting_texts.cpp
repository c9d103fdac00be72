#include "scope/setting_texts.h"

#include <fmt/format.h>

#include <optional>

#include "axes/scale_table.h"

namespace korvane {
namespace {

constexpr ScaleIndexRange kSettingScales{0, 53};

template <typename Code, std::size_t N>
Code CodeOf(const std::array<NamedCode<Code>, N>& table, std::string_view text, std::optional<Code> unknown = {}) {
  const auto entry = std::ranges::find(table, text, &NamedCode<Code>::name);
  return entry != table.end() ? entry->code : unknown.value_or(table.front().code);
}

}  // namespace

TriggerSource ParseTriggerSource(std::string_view text) { return CodeOf(kTriggerSources, text); }
TriggerMode ParseTriggerMode(std::string_view text) { return CodeOf(kTriggerModes, text); }
TriggerStyle ParseTriggerStyle(std::string_view text) { return CodeOf(kTriggerStyles, text); }
int ParseGeneratorWave(std::string_view text) { return CodeOf(kGeneratorWaves, text); }
PassFailOutput ParsePassFailCondition(std::string_view text) { return CodeOf(kPassFailConditions, text); }
int TextToProbeFactor(std::string_view text) { return CodeOf(kProbeFactors, text); }
AmplitudeUnit ParseFftPowerUnit(std::string_view text) { return CodeOf(kFftPowerUnits, text); }
PhaseUnit ParsePhaseUnit(std::string_view text) { return CodeOf(kPhaseUnits, text); }
SpectrumStyle ParseFftDisplayStyle(std::string_view text) { return CodeOf(kFftDisplayStyles, text); }

SbqSourceKind ParseMathOperation(std::string_view text) {
  return CodeOf(kMathOperations, text, std::optional(SbqSourceKind::kDevice));
}

int ParseMathOperand(std::string_view text) { return CodeOf(kMathOperands, text, std::optional(0)); }

std::string WindowParameterRangeText(WindowParameterRange range) {
  return fmt::format("[{: f},{: f}]", range.lowest, range.highest);
}

int FindScaleStep(double value) { return kSettingScales.AtMost(value); }

}  // namespace korvane
