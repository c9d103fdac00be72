#pragma once

#include "scope/views/view_model.h"

namespace korvane {

/// Feeds the track "Cor" over the lag in nanoseconds. It fits the lag axis to the first result, and again after a
/// change of the length or of the source's settings.
class CorrelationModel : public ViewModel {
 public:
  using ViewModel::ViewModel;

  /// A change removes the track until the next frame.
  void SetRequest(const CorrelationRequest& request);

 private:
  void OnCorrelationResult(ResultCode code, const CorrelationInfo& result);
  void ShowCorrelation(std::span<const double> values, std::uint32_t sample_rate);

  bool time_fit_pending_ = false;
  CorrelationRequest request_;

  Subscription consumer_;
};

}  // namespace korvane
