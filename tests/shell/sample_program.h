#pragma once

#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "shell/application.h"
#include "shell/mdi_main_window.h"

namespace korvane::test {

/// A view that handles "count" until it has counted to two.
struct CountingView : QWidget, CommandTarget {
  explicit CountingView(const QString& title) {
    setWindowTitle(title);
    Handle(
        "count", [this] { ++count; }, [this] { return CommandState{count<2, count> 0}; });
  }
  int count = 0;
};

/// Views of two kinds, and a menu only for the first.
struct SampleFrame : MdiMainWindow {
  explicit SampleFrame(Application& application, ViewLayout layout = ViewLayout::kFrames)
      : MdiMainWindow(application, layout) {
    for (const QString kind : {"One", "Other kind"}) RegisterViewKind(kind, [kind] { return new CountingView(kind); });
    AddCommand({"count", "Count"});
    AddToggle({"tools", "Tools"}, tools = AddToolBar("Tools", {"count"}));
    ShowMenuOnlyFor(views_menu = menuBar()->addMenu("Ones"), {"One"});
    Fill(views_menu, {"count"});
    pane->setObjectName("Pane");
    addDockWidget(Qt::RightDockWidgetArea, pane);
    FillSkinMenu(menuBar()->addMenu("Skin"));
    SetStatusPane(status);
  }
  void RestoreLayout() override {
    MdiMainWindow::RestoreLayout();
    RestoreViews();
  }
  void SaveLayout() override {
    MdiMainWindow::SaveLayout();
    SaveViews();
  }

  QToolBar* tools;
  QMenu* views_menu;
  QDockWidget* pane = new QDockWidget("Pane");
  QLabel* status = new QLabel("status");
};

/// The least program on the shell, started.
struct SampleProgram : Application {
  explicit SampleProgram(ProgramInfo::Instances instances = ProgramInfo::Instances::kAny,
                         MdiMainWindow::ViewLayout layout = MdiMainWindow::ViewLayout::kFrames)
      : Application({.name = "Halvard",
                     .title = "Sample",
                     .window_class = "CSampleFrame",
                     .instances = instances,
                     .first_skin_id = 300,
                     .default_skin = Skin::kSilver,
                     .about_caption = "About Sample",
                     .version_format = "%1<%2>",
                     .guide = "Missing.pdf"}),
        layout(layout),
        frame(static_cast<SampleFrame*>(Start().release())) {}
  std::unique_ptr<MainWindow> CreateMainFrame() override { return std::make_unique<SampleFrame>(*this, layout); }

  MdiMainWindow::ViewLayout layout;
  std::unique_ptr<SampleFrame> frame;
};

}  // namespace korvane::test
