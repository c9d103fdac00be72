#pragma once

#include <QApplication>

#include "Logic/app/logic_app.h"
#include "Logic/app/main_frame.h"
#include "Logic/panes/capture_pane.h"
#include "Logic/panes/logic_file_pane.h"
#include "Logic/view/logic_view.h"
#include "boardui/board_selector.h"
#include "tests/panes/grid_user.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/program_on_bench.h"

namespace korvane::test {

/// For the string matchers.
inline std::vector<std::string> Texts(const QStringList& texts) {
  std::vector<std::string> result;
  for (const QString& text : texts) result.push_back(text.toStdString());
  return result;
}

/// The logic analyser beside a bench of simulated boards.
class LogicProgram : public ProgramOnBench<logic::CLogicApp, logic::CMainFrame> {
 public:
  explicit LogicProgram(BoardTiming timing = {.pause_scale = 0})
      : LogicProgram(std::make_shared<simulator::Bench>(), timing) {}
  LogicProgram(std::shared_ptr<simulator::Bench> bench, BoardTiming timing = {.pause_scale = 0})
      : ProgramOnBench(std::move(bench), timing) {
    // The dialog closes by itself at the end of each capture all the same, only without the pause for the eye.
    Hub().SetCaptureLinger(std::chrono::milliseconds(0));
  }

  logic::LogicMngCenter& Hub() { return app_.Hub(); }
  logic::LogicMultPlotMng& Plots() { return frame_->View().Plots(); }
  logic::LogicPlot& ActivePlot() { return *Plots().Active(); }
  QStringList TabTitles() {
    QStringList titles;
    for (int i = 0; i < Plots().Tabs().count(); ++i) titles << Plots().Tabs().tabText(i);
    return titles;
  }

  QString BoardStatus() const { return Find<QLabel>(*frame_->statusBar(), "board_status").text(); }
  GridUser CaptureGrid() const {
    frame_->CapturePane().raise();
    return GridUser(frame_->CapturePane());
  }
  BoardSelector& Selector() const { return frame_->CapturePane().Selector(); }

  /// Plugs a board in, and waits until it is the source.
  simulator::Board& Plug(std::string_view model) {
    return PlugUntil(model, [this](const simulator::Board& board) {
      return Hub().source() && Hub().source()->GetDevDisplayName() == board.DisplayName();
    });
  }

  /// Ticks "Channel Control" and lets the capture dialog run until it closes by itself, or as `during` ends it.
  void Capture(DialogScript& dialogs, const std::function<void(QDialog&)>& during = {}) {
    dialogs.Then([during](QDialog& dialog) {
      if (during) during(dialog);
      EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    });
    CaptureGrid().ClickBox("Channel Control");
  }
};

}  // namespace korvane::test
