#pragma once

#include <gtest/gtest.h>

#include <QToolButton>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "Brasko/app/brasko_app.h"
#include "Brasko/app/hidden_window.h"
#include "platform/paths.h"
#include "shell/ini_settings.h"
#include "shell/product.h"
#include "simulator/bench.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::brasko::test {

using namespace korvane::test;

/// The launcher, started as `main` starts it, beside a bench of simulated boards. The programs that it starts are
/// written down, not run, unless a test starts them itself.
class LauncherTest : public testing::Test {
 protected:
  ~LauncherTest() override { Stop(); }

  /// Settings of the current release that start nothing and ask nothing.
  static void Quiet(int default_program = 33112, bool show_bar = true) {
    IniSettings settings(ConfigDirectory() / "Brasko.ini");
    settings.SetText("version", product::kVersion);
    settings.SetInt("framerecord", default_program);
    settings.SetInt("dsipstartdlg", 0);
    settings.SetInt("DispDeskTopBar", show_bar ? 1 : 0);
  }

  /// False when the launcher ended at once.
  bool Start() {
    Stop();
    app_ = std::make_unique<CBraskoApp>(
        LauncherBench{.buses = bench_.buses(),
                      .timing = timing_,
                      .programs = programs_,
                      .start = start_ ? start_ : [this](const std::filesystem::path& program) {
                        started_.push_back(program.filename().string());
                        return std::error_code();
                      }});
    frame_ = app_->Start();
    return frame_ != nullptr;
  }
  void Stop() {
    if (frame_) frame_->close();
    frame_.reset();
    app_.reset();
  }

  CBraskoDlg& Dialog() const { return static_cast<CBraskoDlg&>(*frame_); }
  CDesktopAlertWnd* Bar() const { return Dialog().DesktopBar(); }
  QToolButton& BarButton(const QString& image) const { return Find<QToolButton>(*Bar(), image); }
  std::string Saved() const { return Contents(ConfigDirectory() / "Brasko.ini"); }

  simulator::Bench bench_;
  BoardTiming timing_{.pause_scale = 0};
  std::filesystem::path programs_ = "/programs";
  ProgramStarter start_;
  std::vector<std::string> started_;
  std::unique_ptr<CBraskoApp> app_;
  std::unique_ptr<MainWindow> frame_;
};

}  // namespace korvane::brasko::test
