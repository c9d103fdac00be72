#include "dsp/pipeline/waveform_result.h"

#include <algorithm>

#include "dsp/filter/basic_filter.h"
#include "dsp/pipeline/series_statistics.h"
#include "dsp/pipeline/source_center.h"

namespace korvane {

BoxingFilterInfo::BoxingFilterInfo(FilteredSource key, SbqSourceCenter& sources)
    : key_(std::move(key)), sources_(sources), record_(sources.AddSource(key_.source)) {}

double BoxingFilterInfo::GetMaxChannelFrequency() const { return sources_.GetMaxChannelFrequency(); }

std::size_t BoxingFilterInfo::CopyData(std::span<double> destination) const {
  const LineDoubles& samples = analysed().samples;
  const std::size_t count = std::min(samples.size(), destination.size());
  std::fill(std::copy_n(samples.begin(), count, destination.begin()), destination.end(), 0.0);
  return count;
}

void BoxingFilterInfo::Update(std::size_t length_limit) {
  if (!key_.filter || !record_->has_samples()) return;

  // The trigger keeps its fraction of the block.
  const SbqDatasStruct& data = record_->data;
  const std::size_t count = std::clamp<std::size_t>(length_limit, 1, data.samples.size());
  filtered_.trigger_index = data.trigger_index * count / data.samples.size();
  const auto block = std::span(data.samples).subspan(data.trigger_index - filtered_.trigger_index, count);
  filtered_.samples.assign(block.begin(), block.end());

  key_.filter->FilterDoubles(filtered_.samples);
  MeasureLevels(filtered_);
  MeasureCycles(filtered_, record_->header.sample_rate, data.frequency_hz);
}

}  // namespace korvane
