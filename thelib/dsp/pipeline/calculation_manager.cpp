#include "dsp/pipeline/calculation_manager.h"

#include <algorithm>
#include <mutex>
#include <type_traits>
#include <vector>

#include "dsp/pipeline/calculation_thread.h"
#include "dsp/pipeline/interpolation.h"
#include "dsp/pipeline/result_center.h"
#include "dsp/pipeline/source_center.h"

namespace korvane {
namespace {

using SbqFilterCalCenter = ResultCenter<BoxingFilterInfo>;
using SbqPinyuCalCenter = ResultCenter<PinyuInfo>;
using SbqPinyuExCalCenter = ResultCenter<PinyuInfoEx>;
using SbqCorrelationCalCenter = ResultCenter<CorrelationInfo>;

/// A callback and what it keeps alive in the pipeline. Only the calculation thread touches it.
template <typename Callback, typename InputType>
struct Consumer {
  using Input = InputType;
  explicit Consumer(Callback function) : callback(std::move(function)) {}

  Callback callback;
  Input input{};
  bool active = true;
};

template <typename Result>
using ResultConsumer = Consumer<std::function<void(ResultCode, const Result&)>, std::shared_ptr<Result>>;
using XyConsumer = Consumer<LisaruConsumer, std::array<std::shared_ptr<const SbqCalMsg>, 2>>;
using RangeProvider = Consumer<DisplayInfoCallback, std::nullptr_t>;

template <typename Entry>
using ConsumerList = std::vector<std::shared_ptr<Entry>>;

template <typename Result>
void NotifyTouched(const ConsumerList<ResultConsumer<Result>>& consumers) {
  for (const auto& consumer : consumers) {
    if (consumer->active && consumer->input->touched()) consumer->callback(ResultCode::kResult, *consumer->input);
  }
}

/// A spectrum that only one consumer reads may be handed over to it instead of copied.
void NotifyTouched(const ConsumerList<ResultConsumer<PinyuInfoEx>>& consumers) {
  for (const auto& consumer : consumers) {
    if (!consumer->active || !consumer->input->touched()) continue;
    const auto readers = std::ranges::count_if(
        consumers, [&](const auto& other) { return other->active && other->input == consumer->input; });
    consumer->input->AllowHandOver(readers == 1);
    consumer->callback(ResultCode::kResult, *consumer->input);
    consumer->input->AllowHandOver(false);
  }
}

bool HasSamplesToShow(const BoxingFilterInfo& result) { return result.record().has_samples(); }
bool HasSamplesToShow(const PinyuInfoEx& result) { return result.record().has_samples() && result.has_spectrum(); }
bool HasSamplesToShow(const CorrelationInfo& result) { return result.has_samples(); }

template <typename Entry>
void NotifyRemoved(const Entry& consumer) {
  if constexpr (requires { consumer.callback(ResultCode::kRemoved, *consumer.input); }) {
    if (consumer.active) consumer.callback(ResultCode::kRemoved, *consumer.input);
  }
}

}  // namespace

/// Outlives the manager while a handle or a blocked poster still refers to it.
struct SbqCalCenterMng::Core : std::enable_shared_from_this<Core> {
  /// `acquire` runs on the calculation thread and returns the consumer's input.
  template <typename Entry, typename Acquire>
  Subscription Subscribe(ConsumerList<Entry>& list, std::shared_ptr<Entry> consumer, Acquire acquire) {
    thread.Post([this, &list, consumer, acquire] {
      consumer->input = acquire();
      list.push_back(consumer);
      CatchUp(*consumer);
    });
    return Subscription([core = shared_from_this(), &list, consumer] {
      // Inside a callback the lists are being walked: the consumer falls silent now and leaves after the frame.
      if (core->thread.IsCurrentThread()) consumer->active = false;
      core->thread.PostAndWait([core = core.get(), &list, consumer] {
        NotifyRemoved(*consumer);
        std::erase(list, consumer);
        consumer->active = false;
        core->Retire(std::exchange(consumer->input, {}));
        consumer->callback = nullptr;
      });
    });
  }

  /// Results made between frames are brought up to date before their consumer hears of them.
  template <typename Entry>
  void CatchUp(Entry& consumer) {
    const auto updates = std::exchange(fresh, {});
    if constexpr (!std::is_same_v<Entry, RangeProvider>) {
      // A new reader of a spectrum, or a hold made from it, needs the bins that a consumer may have taken.
      spectra.ForEach([](PinyuInfo& spectrum) { spectrum.Restore(); });
      const CalculationSettings current = Settings();
      sources.CatchUp(current.measure, current.smoothing_mask);
      for (const auto& update : updates) update();
    }
    if constexpr (std::is_same_v<Entry, XyConsumer>) {
      const auto& [x, y] = consumer.input;
      if (x->has_samples() && y->has_samples()) consumer.callback(x.get(), y.get());
    } else if constexpr (!std::is_same_v<Entry, RangeProvider>) {
      if (HasSamplesToShow(*consumer.input)) consumer.callback(ResultCode::kCaughtUp, *consumer.input);
    }
  }

  /// The records of what a consumer leaves stay until the next frame: another that comes before it, with a new filter
  /// for the same source say, finds the source's samples still there.
  void Retire(std::shared_ptr<const SbqCalMsg> record) {
    if (record && std::ranges::find(retired, record) == retired.end()) retired.push_back(std::move(record));
  }
  void Retire(const std::shared_ptr<BoxingFilterInfo>& result) {
    if (result) Retire(result->shared_record());
  }
  void Retire(const std::shared_ptr<PinyuInfoEx>& result) {
    if (result) Retire(result->waveform().shared_record());
  }
  void Retire(const std::shared_ptr<CorrelationInfo>& result) {
    if (!result) return;
    Retire(result->first().shared_record());
    Retire(result->second().shared_record());
  }
  void Retire(const XyConsumer::Input& records) {
    for (const auto& record : records) Retire(record);
  }
  void Retire(std::nullptr_t /*nothing*/) {}

  std::shared_ptr<BoxingFilterInfo> AcquireWaveform(const FilteredSource& key) {
    return waveforms.Acquire(key, [&] {
      auto made = std::make_shared<BoxingFilterInfo>(key, sources);
      fresh.emplace_back([this, result = made.get()] { result->Update(Settings().filter_length_limit); });
      return made;
    });
  }

  std::shared_ptr<PinyuInfoEx> AcquireSpectrum(const FftRequest& request) {
    const SpectrumKey& key = request.spectrum;
    const auto spectrum = spectra.Acquire(key, [&] {
      const std::size_t length = TransformLength(key.length);
      auto transform = transforms.Acquire(length, [length] { return std::make_shared<SpectrumTransform>(length); });
      auto made = std::make_shared<PinyuInfo>(key, AcquireWaveform(key.input), std::move(transform));
      fresh.emplace_back([result = made.get()] { result->Update(); });
      return made;
    });
    auto styled = styled_spectra.Acquire(PinyuInfoEx::Key{key, request.style}, [&] {
      auto made = std::make_shared<PinyuInfoEx>(spectrum, request.style);
      fresh.emplace_back([result = made.get()] { result->Update(); });
      return made;
    });
    if (request.phase_on && !styled->phase_on()) {
      // An average or a peak hold starts anew with the next frame; a plain spectrum gets its phases now.
      styled->EnablePhases();
      fresh.emplace_back([spectrum = spectrum.get()] { spectrum->Update(); });
    }
    return styled;
  }

  std::shared_ptr<CorrelationInfo> AcquireCorrelation(const CorrelationRequest& key) {
    return correlations.Acquire(key, [&] {
      auto made = std::make_shared<CorrelationInfo>(key, AcquireWaveform(key.first), AcquireWaveform(key.second));
      fresh.emplace_back([result = made.get()] { result->Update(); });
      return made;
    });
  }

  void RunFrame(WaveUpdateMsg& frame) {
    retired.clear();
    const CalculationSettings current = Settings();
    const bool live = frame.name.empty();
    if (live && frame.settings_changed) {
      // The axes are refitted to this frame before the source learns what they show.
      sources.UpdateFromFrame(frame, current.measure);
      Calculate(current);
      AskDisplayRange(frame.display_range);
      return;
    }
    // The source waits for this copy of its bytes only, not for the volts made from them.
    held_frame = frame;
    if (live) AskDisplayRange(frame.display_range);
    thread.ReleasePoster();
    sources.UpdateFromFrame(held_frame, current.measure);
    Calculate(current);
  }

  void AskDisplayRange(DisplayRange& range) const {
    DisplayRange decided;
    for (const auto& view : views) {
      if (view->active && view->callback(range)) decided = range;
    }
    if (decided != DisplayRange{}) range = decided;
  }

  void Calculate(const CalculationSettings& current) {
    sources.Smooth(current.smoothing_mask);
    interpolation.Update(sources, current.interpolation);
    NotifyLissajous();

    waveforms.ForEach([&](BoxingFilterInfo& waveform) { waveform.Update(current.filter_length_limit); });
    NotifyTouched(waveform_consumers);
    spectra.ForEach([](PinyuInfo& spectrum) { spectrum.Update(); });
    styled_spectra.ForEach([](PinyuInfoEx& spectrum) { spectrum.Update(); });
    NotifyTouched(spectrum_consumers);
    correlations.ForEach([](CorrelationInfo& correlation) { correlation.Update(); });
    NotifyTouched(correlation_consumers);
  }

  void NotifyLissajous() const {
    for (const auto& consumer : xy_consumers) {
      if (!consumer->active) continue;
      const auto& [x, y] = consumer->input;
      if (x->has_samples() && y->has_samples()) {
        consumer->callback(x.get(), y.get());
      } else if (EndsTrace(x->status) || EndsTrace(y->status)) {
        consumer->callback(nullptr, nullptr);
      }
    }
  }

  /// Runs the notices that the consumers asked for, in the order of their first asking. One that a notice asks for runs
  /// in this round too, unless it has run already.
  void RunNotices() {
    for (std::size_t i = 0; i < notices.size(); ++i) (*notices[i])();
    notices.clear();
  }

  CalculationSettings Settings() const {
    const std::lock_guard lock(settings_mutex);
    return settings;
  }

  template <typename T>
  void Set(T& setting, const T& value) {
    const std::lock_guard lock(settings_mutex);
    setting = value;
  }

  mutable std::mutex settings_mutex;
  CalculationSettings settings;

  /// The frame being calculated, kept from frame to frame so that its room is reused.
  WaveUpdateMsg held_frame;
  SbqSourceCenter sources;
  SbqNeichaCalCenter interpolation;
  SbqFilterCalCenter waveforms;
  ResultCenter<SpectrumTransform> transforms;
  SbqPinyuCalCenter spectra;
  SbqPinyuExCalCenter styled_spectra;
  SbqCorrelationCalCenter correlations;

  ConsumerList<RangeProvider> views;
  ConsumerList<XyConsumer> xy_consumers;
  ConsumerList<ResultConsumer<BoxingFilterInfo>> waveform_consumers;
  ConsumerList<ResultConsumer<PinyuInfoEx>> spectrum_consumers;
  ConsumerList<ResultConsumer<CorrelationInfo>> correlation_consumers;
  std::vector<std::shared_ptr<const SbqCalMsg>> retired;
  /// Brings up to date the results made for the consumer being added, in the order of the stages.
  std::vector<std::function<void()>> fresh;
  /// Asked for by the consumers in the task in progress, each once.
  std::vector<const std::function<void()>*> notices;

  CalculationThread thread{[this] { RunNotices(); }};
};

SbqCalCenterMng::SbqCalCenterMng() : core_(std::make_shared<Core>()) {}

SbqCalCenterMng::~SbqCalCenterMng() { core_->thread.Stop(); }

void SbqCalCenterMng::PostFrame(WaveUpdateMsg& frame) {
  const auto core = core_;
  if (core->thread.IsCurrentThread()) return;
  core->thread.PostAndWait([pipeline = core.get(), &frame] { pipeline->RunFrame(frame); });
}

DisplayRange SbqCalCenterMng::DisplayRangeNow() {
  const auto core = core_;
  DisplayRange range;
  core->thread.RunInTurn([&] { core->AskDisplayRange(range); });
  return range;
}

void SbqCalCenterMng::Flush() {
  RunBetweenFrames([] {});
}

void SbqCalCenterMng::RunBetweenFrames(const std::function<void()>& task) {
  const auto core = core_;
  core->thread.PostAndWait(task);
}

Subscription SbqCalCenterMng::AddFilterConsumer(const FilteredSource& source, FilterConsumer consumer) {
  return core_->Subscribe(core_->waveform_consumers,
                          std::make_shared<ResultConsumer<BoxingFilterInfo>>(std::move(consumer)),
                          [core = core_.get(), source] { return core->AcquireWaveform(source); });
}

FftSubscription SbqCalCenterMng::AddFftConsumer(const FftRequest& request, FftConsumer consumer) {
  const auto entry = std::make_shared<ResultConsumer<PinyuInfoEx>>(std::move(consumer));
  FftSubscription handle;
  handle.subscription_ = core_->Subscribe(core_->spectrum_consumers, entry,
                                          [core = core_.get(), request] { return core->AcquireSpectrum(request); });
  handle.reset_history_ = [entry] {
    if (entry->active) entry->input->ResetHistory();
    NotifyRemoved(*entry);
  };
  return handle;
}

Subscription SbqCalCenterMng::AddCorrelationConsumer(const CorrelationRequest& request, CorrelationConsumer consumer) {
  return core_->Subscribe(core_->correlation_consumers,
                          std::make_shared<ResultConsumer<CorrelationInfo>>(std::move(consumer)),
                          [core = core_.get(), request] { return core->AcquireCorrelation(request); });
}

Subscription SbqCalCenterMng::AddLisaruConsumer(LisaruConsumer consumer) {
  return core_->Subscribe(core_->xy_consumers, std::make_shared<XyConsumer>(std::move(consumer)), [core = core_.get()] {
    return std::array{core->sources.AddSource(SourceKey::Device(kChannel1)),
                      core->sources.AddSource(SourceKey::Device(kChannel2))};
  });
}

Subscription SbqCalCenterMng::RegisterView(DisplayInfoCallback provider) {
  return core_->Subscribe(core_->views, std::make_shared<RangeProvider>(std::move(provider)), [] { return nullptr; });
}

void SbqCalCenterMng::ResetFftHistory(const FftSubscription& consumer) {
  if (consumer) core_->thread.PostAndWait(consumer.reset_history_);
}

void SbqCalCenterMng::NoticeAfterResults(const std::function<void()>& notice) {
  Core& core = *core_;
  if (!core.thread.IsCurrentThread()) return notice();
  if (std::ranges::find(core.notices, &notice) == core.notices.end()) core.notices.push_back(&notice);
}

CalculationSettings SbqCalCenterMng::settings() const { return core_->Settings(); }

void SbqCalCenterMng::SetSmoothing(int channel, bool on) {
  const std::lock_guard lock(core_->settings_mutex);
  std::uint32_t& mask = core_->settings.smoothing_mask;
  const auto bit = static_cast<std::uint32_t>(channel);
  mask = on ? mask | bit : mask & ~bit;
}

void SbqCalCenterMng::SetInterpolationEnabled(bool on) { core_->Set(core_->settings.interpolation.enabled, on); }

void SbqCalCenterMng::SetInterpolationMode(InterpolationMode mode) {
  core_->Set(core_->settings.interpolation.mode, mode);
}

void SbqCalCenterMng::SetInterpolationStartCount(int frames) {
  core_->Set(core_->settings.interpolation.start_count, frames);
}

void SbqCalCenterMng::SetInterpolationSampleLimit(std::size_t samples) {
  core_->Set(core_->settings.interpolation.sample_limit, samples);
}

void SbqCalCenterMng::SetFilterLengthLimit(std::size_t samples) {
  core_->Set(core_->settings.filter_length_limit, samples);
}

void SbqCalCenterMng::SetMeasureSettings(const MeasureSettings& settings) {
  core_->Set(core_->settings.measure, settings);
}

}  // namespace korvane
