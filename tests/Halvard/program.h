#pragma once

#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>

#include "Halvard/app/halvard_app.h"
#include "Halvard/app/main_frame.h"
#include "simulator/bench.h"
#include "tests/panes/grid_user.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/wait.h"

namespace korvane::test {

/// Halvard, started as `main` starts it, beside a bench of simulated boards. Destroying it quits the program; the next
/// one in the same test finds its settings and files.
class HalvardProgram {
 public:
  /// With a bench of its own, which is empty at first.
  HalvardProgram() : HalvardProgram(std::make_shared<simulator::Bench>(simulator::Pace::kRealTime)) {}
  explicit HalvardProgram(std::shared_ptr<simulator::Bench> bench)
      : bench_(std::move(bench)),
        app_(bench_->buses(), {.pause_scale = 0}),
        frame_(static_cast<halvard::CMainFrame*>(app_.Start().release())) {
    frame_->resize(1366, 768);
    Show(*frame_);
  }
  ~HalvardProgram() { frame_->close(); }

  simulator::Bench& Bench() { return *bench_; }
  halvard::CHalvardApp& App() { return app_; }
  halvard::SbqMngCenter& Hub() { return app_.Hub(); }
  halvard::CMainFrame& Frame() { return *frame_; }

  QString BoardStatus() const { return Find<QLabel>(*frame_->statusBar()).text(); }

  /// Brings the pane with this title to the front of its tabs.
  QDockWidget& Pane(const QString& title) const {
    auto& pane = Find<QDockWidget>(*frame_, title);
    pane.raise();
    return pane;
  }
  /// The grid that a pane shows now; another source or view brings another grid.
  GridUser SourceGrid() const { return GridUser(Pane("Properties Set")); }
  GridUser AnalysisGrid() const { return GridUser(Pane("Wave Process")); }

  /// Plugs a board in, and waits until it is the source.
  simulator::Board& Plug(std::string_view model) {
    simulator::Board& board = bench_->Plug(model);
    if (!WaitFor([this] { return Hub().device_source() != nullptr; })) throw std::runtime_error("no board selected");
    return board;
  }

 private:
  std::shared_ptr<simulator::Bench> bench_;
  halvard::CHalvardApp app_;
  std::unique_ptr<halvard::CMainFrame> frame_;
};

}  // namespace korvane::test
