#pragma once

#include <array>
#include <functional>
#include <optional>

#include "axes/axis_range.h"
#include "platform/subscription.h"
#include "scope/views/trace_names.h"
#include "wave/trigger.h"

namespace korvane {

class SbqBasicMngCenter;
class SbqPassFailInfo;

/// The ranges of a waveform window's axes: those of CH1 and CH2, and the time in nanoseconds.
struct WaveformAxes {
  std::array<AxisRange, 2> channels;
  AxisRange time;

  bool operator==(const WaveformAxes&) const = default;
};

/// The rules of a waveform window besides its drawing and its dialogs:
/// - the pass/fail test pauses the board when it meets its stop condition, and a test that starts runs the board
///   again; while the test can stop, the board waits until each frame is through, so the frame that stopped it stays;
/// - the trigger level that the windows show follows the board's, which the board also changes by itself (from its
///   stored settings, and by "Auto"), and a level dragged on the plot is what the trigger channel can reach;
/// - a board that is chosen shows its trigger at once, not only with its first frame;
/// - the axes are kept in the settings for the next window that opens.
///
/// For the UI thread.
class WaveformControl {
 public:
  struct Hooks {
    /// Shows a trigger level in the windows.
    std::function<void(double volts)> show_level;
    /// Shows the trigger of a board that has just been chosen.
    std::function<void(const TriggerParaInfo&)> show_trigger;
    /// After the user has set the level on the plot and the board has taken it.
    std::function<void()> level_dragged;
    /// The probe factor of CH1 or CH2.
    std::function<int(WaveTrace)> probe_of;
  };

  /// For the model's WaveformHooks::on_test_stop. Runs on the calculation thread.
  static std::function<void()> PauseOnTestStop(SbqBasicMngCenter& hub);

  /// The hub and the test outlive the control.
  WaveformControl(SbqBasicMngCenter& hub, const SbqPassFailInfo& test, Hooks hooks);

  void OnTestStarted();

  /// Shows the board's level, if there is a board.
  void FollowBoardLevel();
  void DragLevel(double volts);

  /// As the last window left them. Channels are stored as with a 1:1 probe: a board's probe factor arrives only after
  /// the window has opened, and scales the axis then.
  WaveformAxes LoadAxes() const;
  /// A channel without an axis is stored with its default range.
  void SaveAxes(const std::array<std::optional<AxisRange>, 2>& channels, AxisRange time) const;

 private:
  void FollowBoardTrigger();

  SbqBasicMngCenter& hub_;
  const Hooks hooks_;
  Subscription hold_;
  Subscription board_changes_;
};

}  // namespace korvane
