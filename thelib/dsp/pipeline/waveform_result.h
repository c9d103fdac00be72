#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "dsp/pipeline/calculation_record.h"

namespace korvane {

class CBasicFilter;
class SbqSourceCenter;

/// A source and the filter that it passes through, if any. Filters are told apart by identity.
struct FilteredSource {
  SourceKey source{};
  std::shared_ptr<const CBasicFilter> filter{};

  bool operator==(const FilteredSource&) const = default;
};

/// The waveform of a source as of the current frame.
class BoxingFilterInfo {
 public:
  BoxingFilterInfo(FilteredSource key, SbqSourceCenter& sources);

  const FilteredSource& key() const { return key_; }
  /// The header, status, range and flags of the source, and its unfiltered data.
  const SbqCalMsg& record() const { return *record_; }
  /// Keeps the record, and so the source's samples, as long as it is held.
  std::shared_ptr<const SbqCalMsg> shared_record() const { return record_; }
  /// The higher frequency of channels 1 and 2; 0 if neither has one.
  double GetMaxChannelFrequency() const;

  /// What is to be shown: the interpolated block if there is one (it is never filtered), else the filtered one, else
  /// the plain one. A filtered block has no top, base, duty, width or frequency.
  const SbqDatasStruct& shown() const { return record_->interpolated() ? record_->display : analysed(); }
  /// What spectra and correlations are made of: filtered if there is a filter, never interpolated.
  const SbqDatasStruct& analysed() const { return key_.filter ? filtered_ : record_->data; }

  // All of shown().
  std::span<const double> GetData() const { return shown().samples; }
  std::size_t GetLength() const { return shown().samples.size(); }
  std::size_t GetTriggerIndex() const { return shown().trigger_index; }
  std::uint64_t GetSampleRate() const { return record_->output_sample_rate; }
  double GetMinimum() const { return shown().minimum; }
  double GetMaximum() const { return shown().maximum; }
  double GetRms() const { return shown().rms; }
  double GetMean() const { return shown().mean; }
  double GetStdDev() const { return shown().deviation; }
  double GetCycleRms() const { return shown().cycle_rms; }
  double GetCycleMean() const { return shown().cycle_mean; }
  double GetCycleStdDev() const { return shown().cycle_deviation; }
  MeasureValue GetTop() const { return shown().top; }
  MeasureValue GetBase() const { return shown().base; }
  MeasureValue GetPositiveDuty() const { return shown().positive_duty; }
  MeasureValue GetNegativeDuty() const { return shown().negative_duty; }
  MeasureValue GetPositiveWidth() const { return shown().positive_width_ns; }
  MeasureValue GetNegativeWidth() const { return shown().negative_width_ns; }

  /// Fills `destination` with the first samples of analysed(), and with zeros where those end. Returns how many there
  /// were.
  std::size_t CopyData(std::span<double> destination) const;

  /// Whether the current frame has anything to say about this result.
  bool touched() const { return record_->status != ChannelStatus::kNone; }
  /// Filters at most `length_limit` samples around the trigger, starting from rest.
  void Update(std::size_t length_limit);

 private:
  FilteredSource key_;
  const SbqSourceCenter& sources_;
  std::shared_ptr<const SbqCalMsg> record_;
  SbqDatasStruct filtered_;
};

}  // namespace korvane
