#pragma once

#include <QLabel>
#include <QStatusBar>

#include "Lumet/app/lumet_app.h"
#include "Lumet/app/main_frame.h"
#include "Lumet/views/lisaru_disp_view.h"
#include "Lumet/views/osc_disp_view.h"
#include "Lumet/views/spectrum_disp_view.h"
#include "simulator/bench.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/wait.h"

namespace korvane::test {

/// Lumet, started as `main` starts it, beside a bench of simulated boards. Destroying it quits the program; the next
/// one in the same test finds its settings.
class LumetProgram {
 public:
  LumetProgram() : LumetProgram(std::make_shared<simulator::Bench>(simulator::Pace::kRealTime)) {}
  explicit LumetProgram(std::shared_ptr<simulator::Bench> bench)
      : bench_(std::move(bench)),
        app_(bench_->buses(), {.pause_scale = 0}),
        frame_(static_cast<lumet::CMainFrame*>(app_.Start().release())) {
    frame_->resize(1366, 768);
    Show(*frame_);
  }
  ~LumetProgram() { frame_->close(); }

  simulator::Bench& Bench() { return *bench_; }
  std::shared_ptr<simulator::Bench> SharedBench() { return bench_; }
  lumet::CLumetApp& App() { return app_; }
  lumet::SbqMngCenter& Hub() { return app_.Hub(); }
  lumet::CMainFrame& Frame() { return *frame_; }
  lumet::COscDispView& Scope() { return *frame_->Views<lumet::COscDispView>().at(0); }
  lumet::CSpectrumDispView& Spectrum() { return *frame_->Views<lumet::CSpectrumDispView>().at(0); }
  lumet::CLisaruDispView& Lissajous() { return *frame_->Views<lumet::CLisaruDispView>().at(0); }

  QString BoardStatus() const { return Find<QLabel>(*frame_->statusBar()).text(); }

  /// Plugs a board in, and waits until it is the source and the oscilloscope's controls are there for it.
  simulator::Board& Plug(std::string_view model) {
    simulator::Board& board = bench_->Plug(model);
    if (!WaitFor([this] { return Hub().device_source() != nullptr && Scope().channel_button(1).isEnabled(); })) {
      throw std::runtime_error("no board selected");
    }
    return board;
  }

 private:
  std::shared_ptr<simulator::Bench> bench_;
  lumet::CLumetApp app_;
  std::unique_ptr<lumet::CMainFrame> frame_;
};

}  // namespace korvane::test
