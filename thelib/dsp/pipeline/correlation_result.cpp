#include "dsp/pipeline/correlation_result.h"

#include "dsp/pipeline/spectrum_result.h"
#include "wave/measure/statistics.h"

namespace korvane {

CorrelationInfo::CorrelationInfo(CorrelationRequest key, std::shared_ptr<const BoxingFilterInfo> first,
                                 std::shared_ptr<const BoxingFilterInfo> second)
    : key_(std::move(key)),
      first_(std::move(first)),
      second_(std::move(second)),
      values_(TransformLength(key_.length)),
      first_samples_(values_.size() / 2),
      second_samples_(values_.size() / 2) {}

bool CorrelationInfo::touched() const {
  const auto is_notice = [](const BoxingFilterInfo& source) {
    return source.touched() && !source.record().has_samples();
  };
  return has_samples() || is_notice(*first_) || is_notice(*second_);
}

void CorrelationInfo::Update() {
  if (!has_samples()) return;
  const std::size_t count = first_->CopyData(first_samples_);
  second_->CopyData(second_samples_);
  correlator_.Correlate(first_samples_, second_samples_, values_);
  ScaleSamples(values_, 1 / static_cast<double>(count));
}

}  // namespace korvane
