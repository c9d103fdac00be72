#include <gmock/gmock.h>

#include <QClipboard>
#include <QToolTip>

#include "tests/panes/file_pane_user.h"
#include "tests/support/qt/desktop_opener.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"
#include "wavefile/manager/file_mng.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::UnorderedElementsAreArray;

class RecordingPane : public CAbsFileProperty {
 public:
  explicit RecordingPane(CBasicFileMng& files) : CAbsFileProperty("Files", files, FileKind::kRecording) {}

  std::vector<fs::path> loaded;
  std::vector<fs::path> listed;
  fs::path in_use;

 protected:
  void LoadFile(const fs::path& path) override { loaded.push_back(path); }
  bool CanConvert(const fs::path& path) const override { return path.extension() == ".osc"; }
  bool IsInUse(const fs::path& path) const override { return path == in_use; }
  void OnTreeRebuilt() override { listed = FileTree::ListedFiles(Files()); }
};

class FilePaneTest : public testing::Test {
 protected:
  FilePaneTest() {
    for (const char* name : {"main/a.osc", "main/b.osc", "main/c.wav", "other/a.osc", "other/d.osc", "other/e.txt"}) {
      temp_.Write(name, name);
    }
    files_.SetMainDirectory(temp_ / "main");
    pane_.resize(260, 500);
    Show(pane_);
  }
  ~FilePaneTest() override { QApplication::clipboard()->clear(); }

  void PutOnClipboard(const std::vector<fs::path>& paths) {
    QApplication::clipboard()->setMimeData(FileList(paths).release());
  }

  TempFolder temp_;
  CBasicFileMng files_{{"osc", "wav"}, {"osc"}};
  RecordingPane pane_{files_};
  FilePaneUser user_{pane_};
  DialogScript dialogs_;
};

TEST_F(FilePaneTest, ListsFoldersTypesAndFilesWithTheirMenus) {
  dialogs_.ChooseFile(temp_ / "other");
  Trigger(pane_, "Add Directory");
  EXPECT_THAT(user_.Items(), ElementsAre("main(Default Directory)", "oscfile", "a.osc", "b.osc", "wavfile", "c.wav",
                                         "other", "oscfile", "a.osc", "d.osc", "wavfile"));
  EXPECT_THAT(pane_.listed, SizeIs(5));
  EXPECT_TRUE(user_.Item("other").font(0).bold());
  EXPECT_THAT(user_.Menu("oscfile"), ElementsAre("Open &Folder", "&Paste"));
  EXPECT_THAT(user_.Menu("other"), ElementsAre("Open &Folder", "&Paste", "&Remove Folder"));
  EXPECT_THAT(user_.Menu("c.wav"),
              ElementsAre("[Load Analyze]", "[Format Conver]", "Open &Folder", "&Open", "&Copy", "&Delete", "Rename"));
  user_.Click("b.osc", Qt::ControlModifier);
  EXPECT_THAT(user_.Menu("c.wav"), ElementsAre("&Delete Selected Files", "&Copy"));

  dialogs_.ChooseFile(temp_ / "other");
  Trigger(pane_, "Add Directory");
  user_.Click("other");
  user_.Run("other", "Remove Folder");
  temp_.Write("main/new.osc", "");
  Trigger(pane_, "Refresh");
  EXPECT_THAT(dialogs_.TakeMessages(),
              ElementsAre("Specify the directory has been opened!", "Directory file reloaded successfully"));
  EXPECT_THAT(user_.Items(), AllOf(Contains("new.osc"), Not(Contains("other"))));
}

TEST_F(FilePaneTest, AsksForTheRoomOfItsLongestFolderName) {
  temp_.Write("Logic Analyzer of a long name/logicfile/x.osc", "1");
  files_.SetMainDirectory(temp_ / "Logic Analyzer of a long name");
  const QTreeWidgetItem& main = user_.Item("Logic Analyzer of a long name(Default Directory)");
  EXPECT_GT(pane_.Tree().sizeHint().width(), QFontMetrics(main.font(0)).horizontalAdvance(main.text(0)));
}

TEST_F(FilePaneTest, TooltipShowsAFileNameAsPlainText) {
  temp_.Write("main/<i>.osc", "123");
  pane_.RequestRescan();
  ASSERT_TRUE(WaitFor([&] { return user_.Items().contains("<i>.osc"); }));
  const QPoint point = pane_.Tree().visualItemRect(&user_.Item("<i>")).center();
  QHelpEvent request(QEvent::ToolTip, point, point);
  QApplication::sendEvent(pane_.Tree().viewport(), &request);
  EXPECT_TRUE(QToolTip::text().contains("/&lt;i&gt;.osc\nFile Size 3B")) << QToolTip::text().toStdString();
}

TEST_F(FilePaneTest, DropListsLooseFilesAndOnlyAViewsDropLoadsThem) {
  DropFiles(*pane_.Tree().viewport(), {temp_ / "main/a.osc", temp_ / "other/d.osc"});
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("Drag file is in the open directory"));
  EXPECT_THAT(user_.Items().mid(6), ElementsAre("other", "oscfile", "d.osc"));
  EXPECT_THAT(pane_.loaded, IsEmpty());

  pane_.ListAndLoadFiles({temp_ / "other/a.osc", temp_ / "other/e.txt"});
  user_.DoubleClick("c.wav");
  user_.DoubleClick("b.osc");
  EXPECT_THAT(pane_.loaded, ElementsAre(temp_ / "other/a.osc", temp_ / "main/b.osc"));
}

TEST_F(FilePaneTest, PasteAsksPerExistingFileAndNeverHarmsItsSource) {
  PutOnClipboard({temp_ / "other/a.osc", temp_ / "other/d.osc", temp_ / "other/e.txt", temp_ / "main/b.osc"});
  user_.Run("main", "Paste");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("a.osc the file exists, to overwrite ?"));
  EXPECT_EQ(Contents(temp_ / "main/a.osc"), "main/a.osc");
  EXPECT_EQ(Contents(temp_ / "main/b.osc"), "main/b.osc");
  EXPECT_THAT(user_.Items(), Contains("d.osc"));
  EXPECT_FALSE(fs::exists(temp_ / "main/e.txt"));

  PutOnClipboard({temp_ / "other/a.osc", temp_ / "other/gone.osc"});
  dialogs_.Answer(QMessageBox::Yes);
  user_.Run("main", "Paste");
  EXPECT_EQ(Contents(temp_ / "main/a.osc"), "other/a.osc");
  EXPECT_TRUE(dialogs_.TakeMessages().value(1).startsWith("Cannot"));
}

TEST_F(FilePaneTest, CopiedFilesShowUpInALooseFolder) {
  DropFiles(pane_, {temp_ / "other/d.osc"});
  user_.Click("wavfile");
  user_.Click("b.osc", Qt::ControlModifier);
  user_.Run("b.osc", "Copy");
  EXPECT_THAT(LocalFiles(QApplication::clipboard()->mimeData()), ElementsAre(temp_ / "main/b.osc"));
  user_.Click("other");
  user_.Run("other", "Paste");
  EXPECT_THAT(user_.Items().mid(6), ElementsAre("other", "oscfile", "d.osc", "b.osc"));
}

TEST_F(FilePaneTest, DeleteAsksSparesFilesInUseAndReportsFailure) {
  user_.Run("a.osc", "Delete");
  EXPECT_TRUE(fs::exists(temp_ / "main/a.osc"));
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("You really want to completely delete the selected file?"));

  pane_.in_use = temp_ / "main/b.osc";
  fs::remove(temp_ / "main/c.wav");
  temp_.Write("main/c.wav/inside", "");
  user_.Click("main");
  user_.Click("c.wav", Qt::ShiftModifier);
  dialogs_.Answer(QMessageBox::Ok);
  user_.Run("a.osc", "Delete Selected Files");
  EXPECT_THAT(pane_.listed, ElementsAre(temp_ / "main/b.osc"));
  const QStringList told = dialogs_.TakeMessages();
  EXPECT_EQ(told.value(1), QString((temp_ / "main/b.osc").c_str()) + " File had loaded,can`t delete!");
  EXPECT_TRUE(told.value(2).contains("c.wav"));
}

TEST_F(FilePaneTest, AFileInUseIsNeitherRenamedNorPastedOver) {
  pane_.in_use = temp_ / "main/a.osc";
  user_.Rename("a.osc", "y");
  PutOnClipboard({temp_ / "other/a.osc", temp_ / "other/d.osc"});
  user_.Run("main", "Paste");
  EXPECT_THAT(dialogs_.TakeMessages(),
              ElementsAre(QString((temp_ / "main/a.osc").c_str()) + " File had loaded,can`t rename!",
                          QString((temp_ / "main/a.osc").c_str()) + " File had loaded,can`t overwrite!"));
  EXPECT_EQ(Contents(temp_ / "main/a.osc"), "main/a.osc");
  EXPECT_FALSE(fs::exists(temp_ / "main/y.osc"));
  EXPECT_TRUE(fs::exists(temp_ / "main/d.osc")) << "the other file is pasted";

  pane_.in_use = temp_ / "main/b.osc";
  user_.Rename("a.osc", "y");
  EXPECT_EQ(Contents(temp_ / "main/y.osc"), "main/a.osc");
}

TEST_F(FilePaneTest, RenameKeepsTheExtensionTheFolderAndOtherFiles) {
  for (const char* label : {"../x", "", "b"}) {
    user_.Rename("a.osc", label);
    EXPECT_THAT(dialogs_.TakeMessages(), SizeIs(1)) << label;
  }
  EXPECT_EQ(Contents(temp_ / "main/b.osc"), "main/b.osc");
  user_.Rename("a.osc", "y.OSC");
  EXPECT_EQ(Contents(temp_ / "main/y.OSC.osc"), "main/a.osc");

  DropFiles(pane_, {temp_ / "other/d.osc"});
  user_.Rename("d.osc", "z.osc");
  EXPECT_THAT(user_.Items().mid(6), ElementsAre("other", "oscfile", "z.osc"));
}

TEST_F(FilePaneTest, OpenHandsOverTheFileAndOpenFolderItsFolder) {
  {
    const DesktopOpener desktop;
    user_.Run("a.osc", "Open Folder");
    ASSERT_TRUE(WaitFor(DesktopOpener::Idle));
    user_.Run("a.osc", "Open");
    ASSERT_TRUE(WaitFor(DesktopOpener::Idle));
    EXPECT_EQ(desktop.Log(), (temp_ / "main").string() + "\n" + (temp_ / "main/a.osc").string() + "\n");
    EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());
  }
  // A desktop that has no program for them, one without an opener, and files that are gone all say what failed.
  const fs::path refused = temp_ / "refused";
  fs::rename(temp_ / "main", refused);
  files_.SetMainDirectory(refused);
  const QStringList failures{"Open specify directory failed!", "Failed to open file"};
  for (const DesktopOpener::Kind kind : {DesktopOpener::kWorking, DesktopOpener::kMissing}) {
    const DesktopOpener desktop(kind);
    user_.Run("a.osc", "Open Folder");
    user_.Run("a.osc", "Open");
    QStringList told;
    ASSERT_TRUE(WaitFor([&] { return (told += dialogs_.TakeMessages()).size() >= 2 && DesktopOpener::Idle(); }))
        << kind;
    EXPECT_THAT(told, UnorderedElementsAreArray(failures)) << kind;
    EXPECT_EQ(desktop.Log(), "");
  }
  fs::remove_all(refused);
  user_.Run("a.osc", "Open Folder");
  user_.Run("a.osc", "Open");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAreArray(failures));
}

}  // namespace
}  // namespace korvane::test
