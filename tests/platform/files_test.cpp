#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/temp_file_mng.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

TEST(AtomicFile, TargetStaysWholeUntilCommitAndKeepsItsLinkAndPermissions) {
  const TempFolder folder;
  const fs::path target = folder.Write("a", "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(target, folder / "link");
  {
    auto abandoned = AtomicFile::Create(target);
    ASSERT_TRUE(abandoned->Write("lost"));
  }
  auto file = AtomicFile::Create(folder / "link");
  ASSERT_TRUE(file->Write("new text"));
  ASSERT_TRUE(file->WriteAt(0, std::as_bytes(std::span("N", 1))));
  EXPECT_EQ(Contents(target), "old");
  ASSERT_TRUE(file->Commit());

  EXPECT_EQ(Contents(target), "New text");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ListDirectory(folder.Path()).size(), 2U);
}

TEST(AtomicFile, FailedWriteNamesThePathAndHarmsNothing) {
  const TempFolder folder;
  const fs::path target = folder.Write("a", "old");
  rlimit usual{};
  getrlimit(RLIMIT_FSIZE, &usual);
  const rlimit tight{16, usual.rlim_max};
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tight);
  const Status status = WriteWholeFile(target, std::string(100, 'x'));
  setrlimit(RLIMIT_FSIZE, &usual);

  EXPECT_EQ(status.Message(), "Cannot write \"" + target.string() + "\": File too large");
  EXPECT_EQ(Contents(target), "old");
  EXPECT_EQ(ListDirectory(folder.Path()).size(), 1U);
  EXPECT_THAT(WriteWholeFile(folder / "missing/a", "").Message(), HasSubstr("No such file"));
}

TEST(File, ReadsOnlyRegularFilesOfABoundedSize) {
  const TempFolder folder;
  mkfifo((folder / "pipe").c_str(), S_IRWXU);
  EXPECT_FALSE(File::OpenRead(folder / "pipe"));
  EXPECT_FALSE(File::OpenRead(folder.Path()));
  EXPECT_EQ(*ReadWholeFile(folder.Write("a", "12345"), 5), "12345");
  EXPECT_FALSE(ReadWholeFile(folder / "a", 4));
}

TEST(File, CopyAndRenameDestroyNothing) {
  const TempFolder folder;
  const std::string large(3'000'001, 'a');
  const fs::path a = folder.Write("a", large);
  const fs::path b = folder.Write("b", "b");
  EXPECT_TRUE(CopyFile(a, folder / "./a"));
  EXPECT_FALSE(RenameFile(a, b));
  EXPECT_EQ(Contents(b), "b");
  EXPECT_TRUE(CopyFile(a, b));
  EXPECT_TRUE(RenameFile(b, folder / "c"));
  EXPECT_TRUE(Contents(folder / "c") == large);
}

TEST(Paths, TreesAndExtensions) {
  const TempFolder folder;
  const fs::path kept = folder.Write("outside/kept", "x");
  EXPECT_TRUE(CreateDirectoryTree(folder / "x/y/"));
  EXPECT_FALSE(CreateDirectoryTree(folder / "x/y"));
  fs::create_directory_symlink(folder / "outside", folder / "x/y/link");
  EXPECT_FALSE(DeleteDirectoryTree(folder / "x/y/link"));
  EXPECT_TRUE(DeleteDirectoryTree(folder / "x"));
  EXPECT_FALSE(DeleteDirectoryTree(folder / "x"));
  EXPECT_TRUE(fs::exists(kept));
  {
    const TempWorkingFolder started_in;
    EXPECT_FALSE(CreateDirectoryTree("nan/x") || CreateDirectoryTree("y/"));
    EXPECT_THAT(started_in.Entries(), testing::IsEmpty()) << "where the program happened to be started";
  }

  EXPECT_EQ(GetFileExtension("/a/b.c.OSC"), "OSC");
  EXPECT_EQ(GetFileExtension("/data.old/trace"), std::nullopt);
  EXPECT_TRUE(HasExtension("a.FDD", "fdd"));
}

TEST(Paths, FileNamesAreThoseOfRegularFilesAndTheirLinksSorted) {
  const TempFolder folder;
  folder.Write("b.osc", "");
  folder.Write("a.osc", "");
  fs::create_directory(folder / "c.osc");
  fs::create_symlink(folder / "a.osc", folder / "d.osc");
  fs::create_symlink(folder / "missing", folder / "e.osc");
  fs::create_symlink(folder / "c.osc", folder / "f.osc");
  mkfifo((folder / "g.osc").c_str(), S_IRWXU);
  EXPECT_THAT(ListFileNames(folder.Path()), ::testing::ElementsAre("a.osc", "b.osc", "d.osc"));
  EXPECT_THAT(ListFileNames(folder / "missing"), ::testing::IsEmpty());
}

TEST(TempFileMng, KeysAndProgramsKeepTheirFilesApart) {
  TempFileMng recorder;
  const fs::path first = recorder.GetFileName("CH1");
  const fs::path root = first.parent_path().parent_path();
  EXPECT_EQ(first.filename(), "00000000.sm");
  EXPECT_EQ(recorder.GetFileName("CH1"), first.parent_path() / "00000001.sm");
  EXPECT_NE(recorder.GetFileName("CH2"), first);
  EXPECT_EQ(recorder.GetTrackDirectory("../../x").parent_path(), root);
  EXPECT_EQ(recorder.GetFileName(""), "");
  EXPECT_EQ(fs::status(root).permissions(), fs::perms::owner_all);

  ASSERT_TRUE(WriteWholeFile(first, "samples"));
  const fs::path other = TempFileMng().GetFileName("CH1");
  EXPECT_FALSE(fs::exists(other.parent_path().parent_path()));
  EXPECT_EQ(Contents(first), "samples");
}

// Summaries of long recordings would fill the memory where /tmp lies in it.
TEST(TempFileMng, PutsItsFilesWhereTmpdirSaysElseOutOfMemoryWherePossible) {
  const char* set = std::getenv("TMPDIR");
  const std::string before = set != nullptr ? set : "";
  unsetenv("TMPDIR");
  const fs::path chosen = LargeTempDirectory();
  EXPECT_TRUE(!IsInMemory(chosen) || IsInMemory("/var/tmp")) << chosen;
  EXPECT_TRUE(IsInMemory("/dev/shm") || !fs::exists("/dev/shm"));

  const TempFolder folder;
  setenv("TMPDIR", folder.Path().c_str(), 1);
  EXPECT_EQ(LargeTempDirectory(), folder.Path());
  EXPECT_EQ(TempFileMng().GetFileName("CH1").parent_path().parent_path().parent_path(), folder.Path());
  set != nullptr ? setenv("TMPDIR", before.c_str(), 1) : unsetenv("TMPDIR");
}

TEST(TempFileMng, DeletesTheFoldersOfProgramsThatEndedWithoutDeletingThemAndNoOthers) {
  TempFileMng living;
  const fs::path alive = living.GetTrackDirectory("CH1").parent_path();
  // As a killed program leaves it: its lock file says who held it, but nobody holds it now.
  const fs::path killed = LargeTempDirectory() / "Quorvelian-killed";
  fs::create_directories(killed / "0");
  ASSERT_TRUE(WriteWholeFile(killed / "owner", "12345\n"));
  ASSERT_TRUE(WriteWholeFile(killed / "0/00000000.sm", "samples"));
  const fs::path unlocked = LargeTempDirectory() / "Quorvelian-older";  // without a lock file
  fs::create_directories(unlocked);
  const fs::path foreign = LargeTempDirectory() / "Quorvelia-other";
  fs::create_directories(foreign);
  ASSERT_TRUE(WriteWholeFile(foreign / "owner", "12345\n"));

  const TempFileMng next;
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(alive)) << "its process holds the lock";
  EXPECT_TRUE(fs::exists(unlocked));
  EXPECT_TRUE(fs::exists(foreign));
}

}  // namespace
}  // namespace korvane::test
