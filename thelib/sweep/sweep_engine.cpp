#include "sweep/sweep_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "device/sources/factories.h"

namespace korvane {
namespace {

constexpr std::array<SweepModel, 5> kSweepModels{{
    {"Ombe2062B", 5'000'000, 50'000},
    {"Ombe220B", 20'000'000, 100'000},
    {"Ombe210B", 10'000'000, 100'000},
    {"Ombe205B", 100'000, 1000},
    {"Ombe205X", 100'000, 1000},
}};
constexpr SweepModel kNoModel{"", 100'000, 10'000};

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr std::uint32_t kLengthUnit = 1024;

// Within (-pi, pi], by moving one of the two offsets.
double Balance(double phase1, double phase2, double& offset1, double& offset2) {
  double difference = (phase2 + offset2) - (phase1 + offset1);
  for (; difference < -std::numbers::pi; difference += kTwoPi) offset2 += kTwoPi;
  for (; difference > std::numbers::pi; difference -= kTwoPi) offset1 += kTwoPi;
  return difference;
}

}  // namespace

SweepUsbWaveTamr::SweepUsbWaveTamr(UsbBrasko& devices, ResultCallback on_result, const SweepSettling& settling)
    : devices_(devices), on_result_(std::move(on_result)), settling_(settling), model_(kNoModel) {}

SweepUsbWaveTamr::~SweepUsbWaveTamr() { Open({}); }

std::optional<SweepModel> SweepUsbWaveTamr::FindSweepModel(std::string_view display_name) {
  for (const SweepModel& model : kSweepModels) {
    if (display_name.starts_with(model.prefix)) return model;
  }
  return std::nullopt;
}

std::pair<std::unique_ptr<BasicSbqUsbWave>, std::unique_ptr<BasicHsfUsbWave>> SweepUsbWaveTamr::TakeBoard() {
  const Lock lock(mutex_);
  running_ = false;
  model_ = kNoModel;
  return {std::move(scope_), std::move(generator_)};
}

bool SweepUsbWaveTamr::Open(const std::string& display_name) {
  {
    // Destroyed outside the lock: a scope with channels on tells its sink, which is this engine, that they stopped.
    auto [scope, generator] = TakeBoard();
    generator.reset();
    scope.reset();
  }
  const std::optional<SweepModel> model = FindSweepModel(display_name);
  if (!model) return false;
  const std::shared_ptr<BasicUsbDev> device = devices_.FindDeviceByName(display_name);
  if (device == nullptr || device->identity().interface_type != InterfaceType::kUsb) return false;

  std::unique_ptr<BasicHsfUsbWave> generator = CreateHsfUsbWaveGrendaVer7(device);
  if (generator == nullptr) return false;
  std::unique_ptr<BasicSbqUsbWave> scope =
      CreateSbqUsbWave(device, [this](WaveUpdateMsg& frame) { return OnCapture(frame); });
  if (scope == nullptr) return false;

  const Lock lock(mutex_);
  const oscillographdes& section = scope->section();
  settings_.lower_mv = {section.default_low_mv, section.default_low_mv};
  settings_.upper_mv = {section.default_high_mv, section.default_high_mv};
  model_ = *model;
  generator_ = std::move(generator);
  scope_ = std::move(scope);
  return true;
}

bool SweepUsbWaveTamr::HasBoard() const {
  const Lock lock(mutex_);
  return scope_ != nullptr;
}

std::uint32_t SweepUsbWaveTamr::highest_hz() const {
  const Lock lock(mutex_);
  return model_.highest_hz;
}

std::uint32_t SweepUsbWaveTamr::largest_step_hz() const {
  const Lock lock(mutex_);
  return model_.largest_step_hz;
}

BasicHsfUsbWave* SweepUsbWaveTamr::generator() const {
  const Lock lock(mutex_);
  return generator_.get();
}

SweepUsbWaveTamr::Settings SweepUsbWaveTamr::settings() const {
  const Lock lock(mutex_);
  return settings_;
}

void SweepUsbWaveTamr::SetSettings(const Settings& settings) {
  const Lock lock(mutex_);
  settings_ = settings;
  settings_.start_hz = std::clamp(settings.start_hz, lowest_hz(), model_.highest_hz);
  settings_.stop_hz = std::clamp(settings.stop_hz, lowest_hz(), model_.highest_hz);
  settings_.step_hz = std::clamp(settings.step_hz, smallest_step_hz(), model_.largest_step_hz);
  for (std::int32_t& probe : settings_.probe) probe = std::max(probe, 1);
}

std::vector<sweepitem> SweepUsbWaveTamr::points() const {
  const Lock lock(mutex_);
  return {table_.rows().begin(), table_.rows().end()};
}

bool SweepUsbWaveTamr::IsRunning() const {
  const Lock lock(mutex_);
  return running_;
}

SweepUsbWaveTamr::StartResult SweepUsbWaveTamr::Start() {
  const Lock lock(mutex_);
  if (scope_ == nullptr || generator_ == nullptr) return StartResult::kNoBoard;
  if (running_) return StartResult::kBusy;
  if (settings_.start_hz >= settings_.stop_hz) return StartResult::kBadRange;
  const std::uint32_t buffer = std::uint32_t{scope_->section().buffer_kib} * kLengthUnit;
  const RateTable rates = scope_->GetRateTable();
  table_.Build(settings_.start_hz, settings_.stop_hz, settings_.step_hz, rates, buffer);
  if (table_.empty()) return StartResult::kNoPoints;

  gain_.assign(table_.size(), {});
  phase_.assign(table_.size(), {});
  count_ = 0;
  index_ = -1;
  sweep_start_ = settings_.start_hz;
  sweep_stop_ = settings_.stop_hz;

  scope_->SetAutoReacquire(false);
  scope_->SetRateFixed(true);
  scope_->SetManualRate(scope_->GetHighestRate());
  scope_->FixFrameLength(buffer);
  for (const int channel : {kChannel1, kChannel2}) {
    const std::size_t index = channel == kChannel1 ? 0 : 1;
    scope_->Adjust(channel, [&](ChannelAdjustment& adjustment) {
      adjustment.probe_factor = settings_.probe[index];
      adjustment.ac_coupled = settings_.ac_coupled[index];
    });
  }
  scope_->SetFixedRange1(settings_.lower_mv[0], settings_.upper_mv[0]);
  scope_->SetFixedRange2(settings_.lower_mv[1], settings_.upper_mv[1]);
  scope_->SetTriggerMode(TriggerMode::kAuto);
  scope_->SetTriggerStyle(TriggerStyle::kNone);

  // Before the channels: the first frame may come at once.
  running_ = true;
  if (!scope_->OpenChannel1() || !scope_->OpenChannel2()) {
    running_ = false;
    scope_->CloseChannel1();
    scope_->CloseChannel2();
    return StartResult::kBoardRefused;
  }
  return StartResult::kStarted;
}

void SweepUsbWaveTamr::Stop() {
  const Lock lock(mutex_);
  if (running_) EndSweep();
}

void SweepUsbWaveTamr::EndSweep() {
  running_ = false;
  if (generator_ != nullptr) generator_->Stop();
  if (scope_ == nullptr) return;
  // The stop is reported when the board has taken it.
  scope_->CloseChannel1();
  scope_->CloseChannel2();
}

bool SweepUsbWaveTamr::OnCapture(WaveUpdateMsg& frame) {
  const Lock lock(mutex_);
  const WaveChannelInfo* first = frame.FindChannel(kChannel1);
  const WaveChannelInfo* second = frame.FindChannel(kChannel2);
  if (running_ && scope_ != nullptr && first != nullptr && HasSamples(first->status)) {
    if (index_ < 0) {
      StartGenerator();
    } else if (second != nullptr && HasSamples(second->status) && static_cast<std::size_t>(index_) < table_.size()) {
      MeasurePoint(frame);
    } else {
      scope_->Acquire(settling_.per_point);
    }
  }
  if (first != nullptr && first->status == ChannelStatus::kStopped) ReportStopped();
  return true;
}

void SweepUsbWaveTamr::StartGenerator() {
  index_ = 0;
  unwrap_started_ = false;
  previous_phase_ = {};
  phase_offset_ = {};
  generator_->SelectWave(0);
  generator_->SetFrequency(std::trunc(table_[0].frequency + 0.5));
  if (!generator_->Start()) return EndSweep();
  SetNextPoint(settling_.after_start + settling_.per_point);
}

void SweepUsbWaveTamr::SetNextPoint(std::chrono::milliseconds settle) {
  const sweepitem& row = table_[static_cast<std::size_t>(index_)];
  const double hz = std::trunc(row.frequency + 0.5);
  generator_->SetFrequency(hz);

  const double seconds = hz >= 5 ? 10 / hz : 2 / hz;
  const auto wanted = static_cast<std::uint64_t>(seconds * row.sample_rate);
  const std::uint64_t rounded = (wanted + kLengthUnit - 1) / kLengthUnit * kLengthUnit;
  const std::uint64_t buffer = std::uint64_t{scope_->section().buffer_kib} * kLengthUnit;
  scope_->SetManualRate(row.sample_rate);
  scope_->SetSampleRate(row.sample_rate);
  scope_->FixFrameLength(static_cast<std::uint32_t>(std::clamp<std::uint64_t>(rounded, kLengthUnit, buffer)));
  scope_->Acquire(settle);
}

void SweepUsbWaveTamr::MeasurePoint(const WaveUpdateMsg& frame) {
  sweepitem& row = table_[static_cast<std::size_t>(index_)];
  if (!fft_.MeasureChannel(frame, kChannel1, row) || !fft_.MeasureChannel(frame, kChannel2, row)) {
    return scope_->Acquire(settling_.per_point);
  }
  const double raw1 = row.phase1;
  const double raw2 = row.phase2;
  double difference = 0;
  if (!std::exchange(unwrap_started_, true)) {
    phase_offset_ = {};
    difference = Balance(raw1, raw2, phase_offset_[0], phase_offset_[1]);
  } else {
    // Each channel's phase never falls; then the two are brought within half a turn of each other.
    if (previous_phase_[0] >= raw1) phase_offset_[0] += kTwoPi;
    if (previous_phase_[1] >= raw2) phase_offset_[1] += kTwoPi;
    difference = Balance(raw1, raw2, phase_offset_[0], phase_offset_[1]);
  }
  previous_phase_ = {raw1, raw2};
  row.phase1 = raw1 + phase_offset_[0];
  row.phase2 = raw2 + phase_offset_[1];

  // Without a signal on CH1 there is no ratio to draw.
  const double ratio = row.amplitude2 / row.amplitude1;
  if (row.amplitude1 > 0 && std::isfinite(ratio)) {
    gain_[static_cast<std::size_t>(count_)] = {row.frequency, ratio};
    phase_[static_cast<std::size_t>(count_)] = {row.frequency, difference * kDegreesPerRadian};
    ++count_;
  }
  ++index_;

  const SweepUpdateMsg message{.type = SweepUpdateMsg::kPoint,
                               .start = sweep_start_,
                               .stop = sweep_stop_,
                               .gain = gain_.data(),
                               .phase = phase_.data(),
                               .count = count_,
                               .over_range1 = IsOverRange(frame, kChannel1),
                               .over_range2 = IsOverRange(frame, kChannel2)};
  if (on_result_(message) && static_cast<std::size_t>(index_) < table_.size()) return SetNextPoint(settling_.per_point);
  EndSweep();
}

// Every end that the engine asks for clears the running flag first, so a stop that finds it set came from the board's
// source: after too many lost blocks, or with the board lost, which the board then no longer is ready to say.
void SweepUsbWaveTamr::ReportStopped() {
  const bool ended_by_board = std::exchange(running_, false) && scope_ != nullptr && scope_->device().IsReady();
  if (generator_ != nullptr) generator_->Stop();
  const SweepUpdateMsg message{.type = SweepUpdateMsg::kStopped,
                               .start = sweep_start_,
                               .stop = sweep_stop_,
                               .gain = gain_.data(),
                               .phase = phase_.data(),
                               .count = count_,
                               .ended_by_board = ended_by_board};
  on_result_(message);
}

}  // namespace korvane
