#pragma once

#include <QDockWidget>

#include "Halvard/app/halvard_app.h"
#include "Halvard/app/main_frame.h"
#include "tests/panes/grid_user.h"
#include "tests/support/qt/program_on_bench.h"

namespace korvane::test {

/// Halvard beside a bench of simulated boards.
class HalvardProgram : public ProgramOnBench<halvard::CHalvardApp, halvard::CMainFrame> {
 public:
  /// With a bench of its own, which is empty at first.
  HalvardProgram() : HalvardProgram(std::make_shared<simulator::Bench>(simulator::Pace::kRealTime)) {}
  explicit HalvardProgram(std::shared_ptr<simulator::Bench> bench, BoardTiming timing = {.pause_scale = 0})
      : ProgramOnBench(std::move(bench), timing) {}

  halvard::SbqMngCenter& Hub() { return app_.Hub(); }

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
    return PlugUntil(model, [this](const simulator::Board&) { return Hub().device_source() != nullptr; });
  }
};

}  // namespace korvane::test
