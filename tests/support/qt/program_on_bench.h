#pragma once

#include <QLabel>
#include <QStatusBar>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "device/board/board_options.h"
#include "simulator/bench.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/wait.h"

namespace korvane::test {

/// The timing of a program whose board's lost blocks are given up on soon after their captures' time, so that a board
/// that loses some ends the run in a moment.
inline constexpr BoardTiming kSoonLostBlocks{.pause_scale = 0, .block_slack = std::chrono::milliseconds(250)};

/// A program, started as `main` starts it, beside a bench of simulated boards, with its main window at 1366 x 768.
/// Destroying it quits the program; the next one in the same test finds its settings and files.
template <typename Application, typename MainFrame>
class ProgramOnBench {
 public:
  ProgramOnBench(std::shared_ptr<simulator::Bench> bench, BoardTiming timing)
      : bench_(std::move(bench)),
        app_(bench_->buses(), timing),
        frame_(static_cast<MainFrame*>(app_.Start().release())) {
    frame_->resize(1366, 768);
    Show(*frame_);
  }
  ~ProgramOnBench() { frame_->close(); }
  ProgramOnBench(const ProgramOnBench&) = delete;
  ProgramOnBench& operator=(const ProgramOnBench&) = delete;

  simulator::Bench& Bench() { return *bench_; }
  const std::shared_ptr<simulator::Bench>& SharedBench() const { return bench_; }
  Application& App() { return app_; }
  MainFrame& Frame() { return *frame_; }

  QString BoardStatus() const { return Find<QLabel>(*frame_->statusBar()).text(); }

 protected:
  /// Plugs a board in, and waits until the program has taken it as `taken` tells.
  simulator::Board& PlugUntil(std::string_view model, const std::function<bool(const simulator::Board&)>& taken) {
    simulator::Board& board = bench_->Plug(model);
    if (!WaitFor([&] { return taken(board); })) throw std::runtime_error(std::string(model) + " was not taken");
    return board;
  }

  std::shared_ptr<simulator::Bench> bench_;
  Application app_;
  std::unique_ptr<MainFrame> frame_;
};

}  // namespace korvane::test
