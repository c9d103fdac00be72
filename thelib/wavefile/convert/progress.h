#pragma once

#include <cstdint>

#include "platform/status.h"

namespace korvane {

/// Is told how far a conversion has come, on the converting thread.
class ProgressTarget {
 public:
  /// Reported in place of a percentage when the conversion fails.
  static constexpr int kFailed = -1;
  static constexpr int kDone = 100;

  virtual ~ProgressTarget() = default;
  virtual void SetProgress(int percent) = 0;
};

/// Turns finished blocks into percentages, for a target that may be null. Each percentage is reported once.
class BlockProgress {
 public:
  /// Reports 0, and at once 100 when there are no blocks.
  BlockProgress(ProgressTarget* target, std::uint64_t block_count) : target_(target), block_count_(block_count) {
    Report(0);
    if (block_count == 0) Report(ProgressTarget::kDone);
  }

  void BlockDone() { Report(static_cast<int>(++done_ * ProgressTarget::kDone / block_count_)); }

 private:
  void Report(int percent) {
    if (target_ && percent != reported_) target_->SetProgress(percent);
    reported_ = percent;
  }

  ProgressTarget* target_;
  int reported_ = ProgressTarget::kFailed;
  std::uint64_t block_count_;
  std::uint64_t done_ = 0;
};

/// Passes a conversion's result on, and tells the target of a failure.
inline Status Reported(Status status, ProgressTarget* target) {
  if (!status && target) target->SetProgress(ProgressTarget::kFailed);
  return status;
}

}  // namespace korvane
