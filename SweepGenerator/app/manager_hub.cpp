#include "SweepGenerator/app/manager_hub.h"

#include <algorithm>
#include <array>

namespace korvane::sweep {
namespace {

constexpr std::array<std::int32_t, 4> kProbes{1, 10, 100, 1000};

/// The stored names of a board's values, in the order in which they are read and written.
struct ValueNames {
  explicit ValueNames(const std::string& board)
      : ac_dc{board + "_Sweep_AcDc_Ch1", board + "_Sweep_AcDc_Ch2"},
        probe{board + "_Sweep_Probe_Ch1", board + "_Sweep_Probe_Ch2"},
        lower{board + "_Sweep_SampleRangeMin_Ch1", board + "_Sweep_SampleRangeMin_Ch2"},
        upper{board + "_Sweep_SampleRangeMax_Ch1", board + "_Sweep_SampleRangeMax_Ch2"},
        start(board + "_Sweep_StartFreq"),
        stop(board + "_Sweep_StopFreq"),
        step(board + "_Sweep_StepFreq") {}

  std::array<std::string, 2> ac_dc, probe, lower, upper;
  std::string start, stop, step;
};

std::uint32_t ReadHz(const Settings& settings, const std::string& name, std::uint32_t fallback) {
  return static_cast<std::uint32_t>(settings.GetInt64(name, fallback, 0, UINT32_MAX));
}

}  // namespace

SweepGeneratorMngCenter::SweepGeneratorMngCenter(Settings& settings, UsbBrasko& devices)
    : settings_(settings),
      devices_(devices),
      engine_(devices, [this](const SweepUpdateMsg& message) { return OnSweepResult(message); }) {}

SweepGeneratorMngCenter::~SweepGeneratorMngCenter() { SelectDevice({}); }

bool SweepGeneratorMngCenter::SelectDevice(const std::string& display_name) {
  SaveSettings();
  board_.clear();
  if (!engine_.Open(display_name)) {
    engine_.Open({});
    return false;
  }
  board_ = display_name;
  // Open gave the channels the board's own span; a board seen for the first time keeps it.
  SweepUsbWaveTamr::Settings held = engine_.settings();
  board_lower_mv_ = held.lower_mv[0];
  board_upper_mv_ = held.upper_mv[0];

  const ValueNames names(board_);
  for (std::size_t i = 0; i < 2; ++i) {
    held.ac_coupled[i] = settings_.GetInt(names.ac_dc[i], held.ac_coupled[i], INT32_MIN) != 0;
    held.probe[i] = settings_.GetInt(names.probe[i], held.probe[i], INT32_MIN);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    held.lower_mv[i] = settings_.GetInt(names.lower[i], held.lower_mv[i], INT32_MIN);
    held.upper_mv[i] = settings_.GetInt(names.upper[i], held.upper_mv[i], INT32_MIN);
  }
  held.start_hz = ReadHz(settings_, names.start, held.start_hz);
  held.stop_hz = ReadHz(settings_, names.stop, held.stop_hz);
  held.step_hz = ReadHz(settings_, names.step, held.step_hz);
  SetSettings(held);
  return true;
}

void SweepGeneratorMngCenter::SaveSettings() {
  if (board_.empty()) return;
  const SweepUsbWaveTamr::Settings held = engine_.settings();
  const ValueNames names(board_);
  for (std::size_t i = 0; i < 2; ++i) {
    settings_.SetInt(names.ac_dc[i], held.ac_coupled[i] ? 1 : 0);
    settings_.SetInt(names.probe[i], held.probe[i]);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    settings_.SetInt(names.lower[i], held.lower_mv[i]);
    settings_.SetInt(names.upper[i], held.upper_mv[i]);
  }
  settings_.SetInt(names.start, held.start_hz);
  settings_.SetInt(names.stop, held.stop_hz);
  settings_.SetInt(names.step, held.step_hz);
}

void SweepGeneratorMngCenter::SetSettings(SweepUsbWaveTamr::Settings settings) {
  engine_.SetSettings(HeldToBoard(settings));
}

SweepUsbWaveTamr::Settings SweepGeneratorMngCenter::HeldToBoard(SweepUsbWaveTamr::Settings settings) const {
  for (std::size_t i = 0; i < 2; ++i) {
    std::int32_t& probe = settings.probe[i];
    if (std::ranges::find(kProbes, probe) == kProbes.end()) probe = 1;
    const std::int32_t lowest = std::min(board_lower_mv_ * probe, 0);
    const std::int32_t highest = std::max(board_upper_mv_ * probe, 0);
    settings.lower_mv[i] = std::clamp(settings.lower_mv[i], lowest, 0);
    settings.upper_mv[i] = std::clamp(settings.upper_mv[i], 0, highest);
    if (settings.lower_mv[i] >= settings.upper_mv[i]) {
      settings.lower_mv[i] = lowest;
      settings.upper_mv[i] = highest;
    }
  }
  // The engine holds the frequencies and the step to the board.
  return settings;
}

SweepUsbWaveTamr::StartResult SweepGeneratorMngCenter::Start() {
  if (!engine_.IsRunning()) posted_ = 0;
  return engine_.Start();
}

bool SweepGeneratorMngCenter::OnSweepResult(const SweepUpdateMsg& message) {
  if (message.type == SweepUpdateMsg::kStopped) {
    ends_.Notify(message.ended_by_board);
    return true;
  }
  if (message.type != SweepUpdateMsg::kPoint || results_.IsEmpty()) return false;

  SweepBatch batch{.start_hz = message.start,
                   .stop_hz = message.stop,
                   .over_range1 = message.over_range1,
                   .over_range2 = message.over_range2};
  if (batch.IsOverRange()) {
    results_.Notify(batch);
    return false;
  }
  const auto count = static_cast<std::size_t>(std::max(message.count, 0));
  const std::size_t first = std::min(posted_.load(), count);
  batch.first = first;
  batch.gain.assign(message.gain + first, message.gain + count);
  batch.phase.assign(message.phase + first, message.phase + count);
  posted_ = count;
  if (!batch.gain.empty()) results_.Notify(batch);
  return true;
}

}  // namespace korvane::sweep
