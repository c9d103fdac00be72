#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "dsp/pipeline/waveform_result.h"
#include "numeric/convol/correlation.h"

namespace korvane {

/// What a correlation consumer asks for. The same source twice gives its autocorrelation.
struct CorrelationRequest {
  FilteredSource first{};
  FilteredSource second{};
  std::size_t length = 0;  ///< Of the result, a power of two; half as many samples of each source go into it.

  bool operator==(const CorrelationRequest&) const = default;
};

/// The correlation of the latest frame in which both sources had samples.
class CorrelationInfo {
 public:
  CorrelationInfo(CorrelationRequest key, std::shared_ptr<const BoxingFilterInfo> first,
                  std::shared_ptr<const BoxingFilterInfo> second);

  const CorrelationRequest& key() const { return key_; }
  const BoxingFilterInfo& first() const { return *first_; }
  const BoxingFilterInfo& second() const { return *second_; }

  /// Lag 0 is at index size / 2 - 1; a second source that comes later peaks to the right of it. The sums are divided by
  /// the number of samples of the first source.
  std::span<const double> values() const { return values_; }
  /// Whether values() are of the current frame. If not, the status of one source's record says why.
  bool has_samples() const { return first_->record().has_samples() && second_->record().has_samples(); }

  bool touched() const;
  void Update();

 private:
  CorrelationRequest key_;
  std::shared_ptr<const BoxingFilterInfo> first_;
  std::shared_ptr<const BoxingFilterInfo> second_;
  Correlator correlator_;
  std::vector<double> values_;
  std::vector<double> first_samples_;
  std::vector<double> second_samples_;
};

}  // namespace korvane
