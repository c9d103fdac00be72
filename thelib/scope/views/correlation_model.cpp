#include "scope/views/correlation_model.h"

#include "scope/views/trace_names.h"

namespace korvane {

void CorrelationModel::SetRequest(const CorrelationRequest& request) {
  if (request == request_) return;
  consumer_.Reset();
  if (request.length != request_.length) {
    const std::lock_guard lock(mutex_);
    time_fit_pending_ = true;
  }
  request_ = request;
  consumer_ = calculation_.AddCorrelationConsumer(request, [this](ResultCode code, const CorrelationInfo& result) {
    OnCorrelationResult(code, result);
    Changed();
  });
}

void CorrelationModel::OnCorrelationResult(ResultCode code, const CorrelationInfo& result) {
  const std::lock_guard lock(mutex_);
  const SbqCalMsg& first = result.first().record();
  if (code == ResultCode::kResult && first.header.settings_changed) time_fit_pending_ = true;

  if (code == ResultCode::kRemoved || EndsTrace(first.status) || EndsTrace(result.second().record().status)) {
    store_.RemoveTrack(kCorrelationTraceName);
  } else if (result.has_samples() && first.header.sample_rate > 0) {
    ShowCorrelation(result.values(), first.header.sample_rate);
  }
}

void CorrelationModel::ShowCorrelation(std::span<const double> values, std::uint32_t sample_rate) {
  const double duration = DurationNs(values.size(), sample_rate);
  {
    const auto whole_frame = store_.Lock();
    if (!KeepTrack(kCorrelationTraceName, values.size(), sample_rate)) {
      const std::size_t zero_lag_index = values.size() / 2 - 1;
      store_.AddTrack(std::string(kCorrelationTraceName), values.size(), {SampleFormat::kDouble, 0, sample_rate},
                      -DurationNs(zero_lag_index, sample_rate), duration);
    }
    store_.WriteTrack(kCorrelationTraceName, values);
  }
  if (std::exchange(time_fit_pending_, false)) axes_.Change(TimeAxisFit{{-duration / 2, duration / 2}});
}

}  // namespace korvane
