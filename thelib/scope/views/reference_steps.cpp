#include "scope/views/reference_steps.h"

#include <fmt/format.h>

#include <algorithm>

#include "axes/scale_table.h"
#include "scope/setting_texts.h"

namespace korvane {
namespace {

constexpr int kFirstScaleIndex = kOscilloscopeTimeScales.lowest;

std::string StepText(double ns) {
  if (ns < 1e3) return fmt::format("{:.0f} ns", ns);
  if (ns < 1e6) return fmt::format("{:.0f} us", ns / 1e3);
  return fmt::format("{:.0f} ms", ns / 1e6);
}

}  // namespace

double ReferenceStepNs(int index) { return ScaleStep(kFirstScaleIndex + index); }

std::vector<std::string> ReferenceStepTexts(double span_ns) {
  const int count = FindScaleStep(span_ns / kDefaultDivisions) - kFirstScaleIndex;
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int index = 0; index < count; ++index) texts.push_back(StepText(ReferenceStepNs(index)));
  return texts;
}

}  // namespace korvane
