#pragma once

#include "SweepGenerator/app/main_frame.h"
#include "SweepGenerator/app/sweep_app.h"
#include "SweepGenerator/panes/sweep_pane.h"
#include "SweepGenerator/views/sweep_view.h"
#include "boardui/board_selector.h"
#include "panes/controls/unit_digit_edit.h"
#include "tests/support/qt/program_on_bench.h"

namespace korvane::test {

/// Sweep beside a bench of simulated boards that answer at once.
class SweepProgram : public ProgramOnBench<sweep::CSweepGeneratorApp, sweep::CMainFrame> {
 public:
  SweepProgram() : SweepProgram(std::make_shared<simulator::Bench>()) {}
  explicit SweepProgram(std::shared_ptr<simulator::Bench> bench, BoardTiming timing = {.pause_scale = 0})
      : ProgramOnBench(std::move(bench), timing) {}

  sweep::SweepGeneratorMngCenter& Hub() { return app_.Hub(); }
  sweep::CSweepGeneratorView& View() { return frame_->View(); }
  sweep::CSweepGeneratorPropertyCtrl& Pane() { return frame_->Pane(); }
  BoardSelector& Selector() { return Pane().Selector(); }
  const WaveMng& Store() { return View().store(); }

  /// Plugs a board in, and waits until the pane has it.
  simulator::Board& Plug(std::string_view model) {
    return PlugUntil(model,
                     [this](const simulator::Board& board) { return Hub().CurrentBoard() == board.DisplayName(); });
  }

  /// The page's field, which must be enabled, set as a user's typing sets it.
  void Enter(const QString& name, double value) {
    auto& edit = Find<CComboxOwnDrawEdit>(Pane(), name);
    if (!edit.isEnabled()) throw std::runtime_error(name.toStdString() + " is disabled");
    edit.SetValue(value);
    emit edit.Changed();
  }
  void SetFrequencies(std::uint32_t start, std::uint32_t stop, std::uint32_t step) {
    Enter("start_freq", start);
    Enter("stop_freq", stop);
    Enter("freq_step", step);
  }

  /// Presses "Sweep" and waits for the end of the sweep; false when it does not end.
  [[nodiscard]] bool Sweep() {
    PressSweep();
    return WaitFor([&] { return !Hub().IsRunning() && !SweepChecked() && IsUnlocked(); }, std::chrono::seconds(120));
  }
  void PressSweep() { Pane().SweepButton().trigger(); }
  /// Whether the page's parameters can be changed.
  bool IsUnlocked() { return Find<CComboxOwnDrawEdit>(Pane(), "start_freq").isEnabled(); }
  bool SweepChecked() { return Pane().SweepButton().isChecked(); }

  std::vector<XyPoint> Pairs(std::string_view track) {
    std::vector<XyPoint> pairs(Store().GetTrackLength(track));
    pairs.resize(Store().ReadPairs(track, pairs, 0));
    return pairs;
  }
};

}  // namespace korvane::test
