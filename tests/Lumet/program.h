#pragma once

#include "Lumet/app/lumet_app.h"
#include "Lumet/app/main_frame.h"
#include "Lumet/views/lisaru_disp_view.h"
#include "Lumet/views/osc_disp_view.h"
#include "Lumet/views/spectrum_disp_view.h"
#include "tests/support/qt/program_on_bench.h"

namespace korvane::test {

/// Lumet beside a bench of simulated boards.
class LumetProgram : public ProgramOnBench<lumet::CLumetApp, lumet::CMainFrame> {
 public:
  LumetProgram() : LumetProgram(std::make_shared<simulator::Bench>(simulator::Pace::kRealTime)) {}
  explicit LumetProgram(std::shared_ptr<simulator::Bench> bench, BoardTiming timing = {.pause_scale = 0})
      : ProgramOnBench(std::move(bench), timing) {}

  lumet::SbqMngCenter& Hub() { return app_.Hub(); }
  lumet::COscDispView& Scope() { return *frame_->Views<lumet::COscDispView>().at(0); }
  lumet::CSpectrumDispView& Spectrum() { return *frame_->Views<lumet::CSpectrumDispView>().at(0); }
  lumet::CLisaruDispView& Lissajous() { return *frame_->Views<lumet::CLisaruDispView>().at(0); }

  /// Plugs a board in, and waits until it is the source and the oscilloscope's controls are there for it.
  simulator::Board& Plug(std::string_view model) {
    return PlugUntil(model, [this](const simulator::Board&) {
      return Hub().device_source() != nullptr && Scope().channel_button(1).isEnabled();
    });
  }
};

}  // namespace korvane::test
