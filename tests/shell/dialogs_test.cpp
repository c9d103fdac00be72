#include "tests/support/qt/dialogs.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <future>

#include "panes/qt_text.h"
#include "shell/busy_dialog.h"
#include "shell/file_dialogs.h"
#include "shell/property_sheet.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

const FileRequest kPictureOrTable{{"JPEG (*.jpg *.jpeg)", "Excel Files (*.csv)"}};

TEST(SaveDialog, AppendsTheChosenSuffixUnlessAnOfferedOneIsTyped) {
  const TempFolder folder;
  const struct {
    const char *typed, *filter, *saved;
  } cases[] = {{"a", "JPEG", "a.jpg"},        {"a", "Excel", "a.csv"},      {"a.", "Excel", "a.csv"},
               {"1.5V", "Excel", "1.5V.csv"}, {"a.JPEG", "JPEG", "a.JPEG"}, {"a.csv", "JPEG", "a.csv"}};
  for (const auto& [typed, filter, saved] : cases) {
    DialogScript dialogs;
    dialogs.ChooseFile(folder / typed, filter);
    EXPECT_EQ(AskSavePath(nullptr, kPictureOrTable), folder / saved);
  }
}

TEST(SaveDialog, AsksBeforeOverwritingTheCompletedName) {
  const TempFolder folder;
  folder.Write("<b>a.csv", "old");
  for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    DialogScript dialogs;
    dialogs.ChooseFile(folder / "<b>a", "Excel");
    dialogs.Answer(answer);
    EXPECT_EQ(AskSavePath(nullptr, kPictureOrTable).has_value(), answer == QMessageBox::Yes);
  }
}

TEST(SaveDialog, ShowsWholeDatesOnceFilesAreListedAndLeavesTheColumnsToTheUser) {
  const TempFolder folder;
  folder.Write("empty/.hidden", "");
  folder.Write("second/b.csv", "2");
  folder.Write("third/c.csv", "3");
  SaveDialog dialog(nullptr, {.filters = {"Excel Files (*.csv)"}, .folder = folder / "empty"});
  auto& files = Find<QTreeView>(dialog, "treeView");
  QHeaderView& header = *files.header();
  constexpr int kDateColumn = 3;
  header.resizeSection(kDateColumn, 10);
  Show(dialog);
  const auto listed = [&] { return files.model()->rowCount(files.rootIndex()) == 1; };
  dialog.setDirectory(PathText(folder / "second"));
  ASSERT_TRUE(WaitFor(listed));
  EXPECT_TRUE(WaitFor([&] {
    return header.sectionSize(kDateColumn) >= static_cast<QAbstractItemView&>(files).sizeHintForColumn(kDateColumn);
  }));
  EXPECT_LE(header.length(), files.viewport()->width()) << "no need to scroll sideways";
  for (int column = 0; column < header.count(); ++column) {
    EXPECT_EQ(header.sectionResizeMode(column), QHeaderView::Interactive) << column;
  }

  const int name = header.sectionSize(0);
  const QPoint edge(header.sectionViewportPosition(0) + name - 1, header.height() / 2);
  Drag(*header.viewport(), edge, edge - QPoint(name / 2, 0));
  EXPECT_LT(header.sectionSize(0), name * 3 / 4);
  const int dragged = header.sectionSize(0);
  dialog.setDirectory(PathText(folder / "third"));
  ASSERT_TRUE(WaitFor(listed));
  QCoreApplication::processEvents();
  EXPECT_EQ(header.sectionSize(0), dragged);
}

// The columns fit each folder that is listed, not only the first: a short size gives way to a longer one.
TEST(SaveDialog, FitsTheColumnsToEachFolderUntilTheUserDragsOne) {
  const TempFolder folder;
  folder.Write("short/b.csv", "1");
  folder.Write("long/a.csv", std::string(123456, 'x'));
  folder.Write("long/c.csv", "");
  SaveDialog dialog(nullptr, {.filters = {"Excel Files (*.csv)"}, .folder = folder / "short"});
  auto& files = Find<QTreeView>(dialog, "treeView");
  const auto& view = static_cast<const QAbstractItemView&>(files);
  QHeaderView& header = *files.header();
  Show(dialog);
  const auto fitted = [&](int rows) {
    if (files.model()->rowCount(files.rootIndex()) != rows || header.length() != files.viewport()->width())
      return false;
    return std::ranges::all_of(
        std::array{1, 2, 3}, [&](int column) { return header.sectionSize(column) >= view.sizeHintForColumn(column); });
  };
  ASSERT_TRUE(WaitFor([&] { return fitted(1); }));
  // Typing a folder's name into the name field has the model list it before the dialog enters it.
  auto& model = dynamic_cast<QFileSystemModel&>(*files.model());
  const QModelIndex ahead = model.index(PathText(folder / "long"));
  model.fetchMore(ahead);
  ASSERT_TRUE(WaitFor([&] { return model.rowCount(ahead) == 2; }));
  QCoreApplication::processEvents();
  dialog.setDirectory(PathText(folder / "long"));
  EXPECT_TRUE(WaitFor([&] { return fitted(2); }));

  const int name = header.sectionSize(0);
  const QPoint edge(header.sectionViewportPosition(0) + name - 1, header.height() / 2);
  Drag(*header.viewport(), edge, edge - QPoint(name / 2, 0));
  const int dragged = header.sectionSize(0);
  EXPECT_LT(dragged, name * 3 / 4);
  dialog.setDirectory(PathText(folder / "short"));
  ASSERT_TRUE(WaitFor([&] { return files.model()->rowCount(files.rootIndex()) == 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(header.sectionSize(0), dragged);
}

TEST(SaveDialog, ShowsTheSizesAndDatesOfItsFilesUncut) {
  const TempFolder folder;
  folder.Write("a.jpg", std::string(121, 'x'));
  SaveDialog dialog(nullptr, {.filters = kPictureOrTable.filters, .folder = folder.Path()});
  Show(dialog);
  const QAbstractItemView& files = Find<QTreeView>(dialog, "treeView");
  ASSERT_TRUE(WaitFor([&] { return files.model()->rowCount(files.rootIndex()) == 1; }));
  // A cell that is narrower than its text shows an ellipsis.
  for (const int column : {1, 2, 3}) {
    const auto& header = *static_cast<const QTreeView&>(files).header();
    ASSERT_TRUE(WaitFor([&] { return header.sectionSize(column) >= files.sizeHintForColumn(column); })) << column;
  }
}

// Qt's own size leaves the names a third of a large screen. The user's size holds for the dialogs that follow.
TEST(FileDialogs, OpenAtAShareOfTheScreenAndThenAtTheSizeThatTheUserGaveOne) {
  const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
  const QSize own = QFileDialog(nullptr).sizeHint();
  QSize first;
  QSize next;
  DialogScript dialogs;
  dialogs.Then([&](QDialog& dialog) { first = dialog.size(); });
  dialogs.Then([&](QDialog& dialog) { dialog.resize(dialog.size() - QSize(50, 40)); });
  dialogs.Then([&](QDialog& dialog) { next = dialog.size(); });
  EXPECT_FALSE(AskOpenPath(nullptr, kPictureOrTable));
  EXPECT_FALSE(AskSavePath(nullptr, kPictureOrTable));
  EXPECT_FALSE(AskOpenPath(nullptr, kPictureOrTable));
  EXPECT_GT(first.width(), std::max(own.width(), room.width() / 2));
  EXPECT_GT(first.height(), own.height());
  EXPECT_TRUE(QRect({}, room).contains(QRect({}, first)));
  EXPECT_EQ(next, first - QSize(50, 40));
}

struct LoggingPage : PropertyPage {
  bool Validate() override { return valid; }
  bool Apply() override {
    log += "apply ";
    return true;
  }
  void Cancel() override { log += "cancel "; }

  bool valid = true;
  std::string log;
};

TEST(BusyDialog, ALongTaskShowsAProgressWindowThatCannotBeClosed) {
  QWidget parent;
  std::promise<void> seen;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr) return;
    EXPECT_TRUE(Find<QProgressBar>(*window).isVisible());
    EXPECT_FALSE(window->close());
    look.stop();
    seen.set_value();
  });
  look.start(1);
  std::future_status status{};
  RunWithProgress(&parent, "Working", [&] { status = seen.get_future().wait_for(std::chrono::minutes(1)); });
  EXPECT_EQ(status, std::future_status::ready);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(PropertySheet, AppliesOrCancelsOnlyModifiedPagesAndHoldsOnToABadOne) {
  PropertyPages pages;
  const auto add = [&] { return static_cast<LoggingPage*>(pages.emplace_back(std::make_unique<LoggingPage>()).get()); };
  LoggingPage* first = add();
  LoggingPage* second = add();
  PropertySheet sheet("Sheet", std::move(pages));
  Show(sheet);
  EXPECT_FALSE(FindButton(sheet, "Apply").isEnabled());

  emit first->Modified();
  first->valid = false;
  sheet.SetActivePage(1);
  Click(sheet, "OK");
  EXPECT_TRUE(WaitFor([&] { return Find<QListWidget>(sheet).currentRow() == 0; }));
  EXPECT_TRUE(first->isVisible());

  first->valid = true;
  Click(sheet, "Apply");
  sheet.SetActivePage(1);
  EXPECT_TRUE(second->isVisible());
  emit second->Modified();
  Click(sheet, "Cancel");
  EXPECT_EQ(first->log, "apply ");
  EXPECT_EQ(second->log, "cancel ");
}

}  // namespace
}  // namespace korvane::test
