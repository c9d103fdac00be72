#include "dsp/pipeline/source_center.h"

#include <algorithm>
#include <utility>

#include "dsp/pipeline/source_record.h"

namespace korvane {

std::shared_ptr<const SbqCalMsg> SbqSourceCenter::AddSource(const SourceKey& key) {
  const auto record = Acquire(key.is_math() ? key : SourceKey::Device(key.channel));
  return {record, &record->message()};
}

std::shared_ptr<SourceRecord> SbqSourceCenter::Acquire(const SourceKey& key) {
  // Math knows the two input channels only.
  const auto operand = [this](int channel) {
    return Acquire(SourceKey::Device(channel == kChannel1 ? kChannel1 : kChannel2));
  };
  return records_.Acquire(key, [&] {
    if (!key.is_math()) return std::make_shared<SourceRecord>(header_, key);
    auto a = operand(key.channel);
    return std::make_shared<SourceRecord>(header_, key, std::move(a), operand(key.operand));
  });
}

bool SbqSourceCenter::HasSamples() const {
  bool any = false;
  records_.ForEach([&any](const SourceRecord& record) { any = any || record.message().has_samples(); });
  return any;
}

void SbqSourceCenter::UpdateFromFrame(const WaveUpdateMsg& frame, const MeasureSettings& settings) {
  if (HasSamples()) shown_header_ = header_;
  header_ = frame;
  // A math record is created after its operands, so they are up to date when its turn comes. The volts of the
  // channels, their spread and their deviations over whole periods are read and summed two records at a time, which
  // takes little more than the time of one; only a math record reads another's samples.
  SourceRecord* waiting = nullptr;
  records_.ForEach([&](SourceRecord& record) {
    if (record.key().is_math() && waiting != nullptr) std::exchange(waiting, nullptr)->CompleteCycles();
    record.Update(frame, settings);
    if (!record.cycles_pending()) return;
    if (waiting == nullptr) {
      waiting = &record;
    } else {
      SourceRecord::CompleteCycles(*waiting, record);
      waiting = nullptr;
    }
  });
  if (waiting != nullptr) waiting->CompleteCycles();
}

void SbqSourceCenter::Smooth(std::uint32_t channel_mask) {
  records_.ForEach([&](SourceRecord& record) { record.Smooth(channel_mask); });
}

void SbqSourceCenter::CatchUp(const MeasureSettings& settings, std::uint32_t smoothing_mask) {
  if (!HasSamples() && shown_header_) header_ = *shown_header_;
  records_.ForEach([&](SourceRecord& record) { record.CatchUp(settings, smoothing_mask); });
}

const SbqCalMsg* SbqSourceCenter::FindChannel(int channel) const {
  const auto record = records_.Find(SourceKey::Device(channel));
  return record ? &record->message() : nullptr;
}

double SbqSourceCenter::GetMaxChannelFrequency() const {
  double highest = 0;
  for (const int channel : {kChannel1, kChannel2}) {
    const SbqCalMsg* record = FindChannel(channel);
    if (record != nullptr && record->has_samples()) highest = std::max(highest, record->data.frequency_hz);
  }
  return highest;
}

void SbqSourceCenter::ForEachRecord(const std::function<void(SbqCalMsg&)>& visit) {
  records_.ForEach([&](SourceRecord& record) { visit(record.message()); });
}

}  // namespace korvane
