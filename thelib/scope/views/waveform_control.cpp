#include "scope/views/waveform_control.h"

#include <string_view>
#include <utility>

#include "scope/hub/basic_hub.h"
#include "scope/passfail/pass_fail_info.h"

namespace korvane {
namespace {

/// An axis range in the settings.
struct StoredRange {
  AxisRange Load(const Settings& settings) const {
    const AxisRange stored{settings.GetDouble(low_name, fallback.low), settings.GetDouble(high_name, fallback.high)};
    return stored.span() > 0 ? stored : fallback;
  }
  void Save(Settings& settings, AxisRange range) const {
    settings.SetDouble(low_name, range.low);
    settings.SetDouble(high_name, range.high);
  }

  std::string_view low_name;
  std::string_view high_name;
  AxisRange fallback;
};

constexpr StoredRange kTimeRange{"BoXing_View_Time_Min", "BoXing_View_Time_Max", {-1e6, 1e6}};
constexpr std::pair<WaveTrace, StoredRange> kChannelRanges[] = {
    {WaveTrace::kCh1, {"CH1_View_Left_Min", "CH1_View_Left_Max", {-250, 250}}},
    {WaveTrace::kCh2, {"CH2_View_Right_Min", "CH2_View_Right_Max", {-250, 250}}},
};

}  // namespace

std::function<void()> WaveformControl::PauseOnTestStop(SbqBasicMngCenter& hub) {
  return [&hub] { hub.SetPaused(true); };
}

WaveformControl::WaveformControl(SbqBasicMngCenter& hub, const SbqPassFailInfo& test, Hooks hooks)
    : hub_(hub),
      hooks_(std::move(hooks)),
      hold_(hub.HoldSourceWhile([&test] { return test.IsTesting() && test.GetSettings().stop_when_output; })),
      board_changes_(hub.OnSourceChanged([this] { FollowBoardTrigger(); })) {
  FollowBoardTrigger();
}

void WaveformControl::OnTestStarted() { hub_.SetPaused(false); }

void WaveformControl::FollowBoardLevel() {
  if (const ScopePanel& panel = hub_.panel(); panel.HasBoard()) hooks_.show_level(panel.trigger().level_volts);
}

void WaveformControl::FollowBoardTrigger() {
  if (const ScopePanel& panel = hub_.panel(); panel.HasBoard() && hooks_.show_trigger) {
    hooks_.show_trigger(panel.trigger());
  }
}

void WaveformControl::DragLevel(double volts) {
  hooks_.show_level(hub_.panel().SetTriggerLevel(volts));
  hooks_.level_dragged();
}

WaveformAxes WaveformControl::LoadAxes() const {
  WaveformAxes axes{.time = kTimeRange.Load(hub_.settings())};
  for (std::size_t i = 0; i < std::size(kChannelRanges); ++i) {
    const auto& [channel, stored] = kChannelRanges[i];
    const AxisRange range = stored.Load(hub_.settings());
    const int probe = hooks_.probe_of(channel);
    axes.channels[i] = {range.low * probe, range.high * probe};
  }
  return axes;
}

void WaveformControl::SaveAxes(const std::array<std::optional<AxisRange>, 2>& channels, AxisRange time) const {
  for (std::size_t i = 0; i < std::size(kChannelRanges); ++i) {
    const auto& [channel, stored] = kChannelRanges[i];
    const AxisRange range = channels[i].value_or(stored.fallback);
    const int probe = hooks_.probe_of(channel);
    stored.Save(hub_.settings(), {range.low / probe, range.high / probe});
  }
  kTimeRange.Save(hub_.settings(), time);
}

}  // namespace korvane
