#include "panes/file_pane.h"

#include <fmt/format.h>

#include <QApplication>

#include "benchmarks/paired.h"
#include "panes/qt_text.h"
#include "tests/support/temp_folder.h"
#include "wavefile/manager/file_mng.h"

// From reading a folder of recordings until the tree is painted.

namespace korvane::benchmarks {
namespace {

constexpr int kRecordings = 5000;
constexpr QSize kPaneSize{280, 700};

const std::filesystem::path& Recordings() {
  static const test::TempFolder folder;
  if (std::filesystem::is_empty(folder.Path())) {
    for (int number = 1; number <= kRecordings; ++number) folder.Write(fmt::format("3-5+14-7-9+{:04}.osc", number), "");
  }
  return folder.Path();
}

void TimeRebuilds(benchmark::State& state, QWidget& window, const std::function<void()>& rebuild) {
  window.resize(kPaneSize);
  window.show();
  for (auto _ : state) {
    rebuild();
    QApplication::processEvents();
  }
}

void OurPane(benchmark::State& state) {
  CBasicFileMng files({"osc", "wav", "csv"}, {"osc", "csv"});
  files.SetMainDirectory(Recordings());
  CAbsFileProperty pane({}, files, CAbsFileProperty::FileKind::kRecording);
  TimeRebuilds(state, pane, [&] { pane.Rescan(); });
}

/// The least that shows the files at all: one listing, and bare names inserted at once.
void BareTree(benchmark::State& state) {
  const std::filesystem::path& folder = Recordings();
  QTreeWidget tree;
  tree.setUniformRowHeights(true);
  TimeRebuilds(state, tree, [&] {
    QList<QTreeWidgetItem*> items;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      items << new QTreeWidgetItem({PathText(entry.path().filename())});
    }
    tree.clear();
    tree.addTopLevelItems(items);
  });
}

const bool kRebuild = Pair("file_pane_5000", 1.5, OurPane, {"plain tree widget", BareTree});

}  // namespace
}  // namespace korvane::benchmarks
