#include "wavefile/manager/file_mng.h"
#include "wavefile/manager/record_name.h"

#include <gmock/gmock.h>

#include "platform/settings.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

constexpr FolderSettingNames kNames{"main", "Oscilloscope", "added"};

/// One text per tree: "name: group a b group c".
std::vector<std::string> Outline(const CBasicFileMng& manager) {
  std::vector<std::string> lines;
  for (const FileTreeInfo& tree : manager.trees()) {
    std::string& line = lines.emplace_back(tree.display_name() + ":");
    for (const FileTypeInfo& type : tree.types) {
      line += " " + type.display_name();
      for (const std::string& name : type.file_names) line += " " + name;
    }
  }
  return lines;
}

TEST(FileMng, ListsFilesByExactTypeAndName) {
  const TempFolder folder;
  for (const char* name : {"w/b.osc", "w/a.osc", "w/A.OSC", "w/c.csv", "w/d.txt", "w/folder.osc/e.osc"}) {
    folder.Write(name, "");
  }
  CBasicFileMng manager({"osc", "wav", "csv"}, {"osc"});
  manager.SetMainDirectory(folder / "w");
  EXPECT_THAT(Outline(manager), ElementsAre("w(Default Directory): oscfile a.osc b.osc wavfile csvfile c.csv"));
  EXPECT_TRUE(manager.IsListedType("WAV") && manager.IsOpenableType("Osc") && !manager.IsOpenableType("wav"));

  rename(folder / "w/a.osc", folder / "w/a.wav");
  manager.RescanTree(folder / "w");
  EXPECT_THAT(Outline(manager), ElementsAre("w(Default Directory): oscfile b.osc wavfile a.wav csvfile c.csv"));
}

TEST(FileMng, ALooseFileFolderListsOnlyWhatWasAddedAndStillExists) {
  const TempFolder folder;
  const auto loose = folder / "loose";
  folder.Write("loose/other.osc", "");
  CBasicFileMng manager({"osc", "csv"}, {});
  ASSERT_TRUE(manager.AddDirectoryUnsaved(loose));
  EXPECT_FALSE(manager.AddDirectory(loose));
  EXPECT_TRUE(manager.FindTree(loose)->fixed_list);
  for (const char* name : {"z.csv", "A.OSC", "A.OSC", "b.txt"})
    manager.AddFileToTree(loose, folder.Write(loose / name, ""));
  EXPECT_THAT(Outline(manager), ElementsAre("loose: csvfile z.csv oscfile A.OSC"));

  remove(loose / "z.csv");
  manager.RescanAll();
  EXPECT_THAT(Outline(manager), ElementsAre("loose: csvfile oscfile A.OSC"));
}

TEST(FileMng, RemovingAnAddedFolderThatBecameTheMainOneLeavesThat) {
  const TempFolder folder;
  CBasicFileMng manager({"osc"}, {});
  ASSERT_TRUE(manager.AddDirectory(folder / "w"));
  manager.SetMainDirectory(folder / "w");
  manager.RemoveDirectory(folder / "w");
  EXPECT_THAT(Outline(manager), ElementsAre("w(Default Directory): oscfile"));
}

TEST(FileMng, FoldersFollowTheApplicationFolderAndSurviveARestart) {
  const TempFolder folder;
  MemorySettings settings;
  {
    FileMngCenter center;
    center.LoadDirectory(settings);
    CBasicFileMng waves({"osc"}, {}, &center);
    CBasicFileMng filters({"fdd"}, {}, &center);
    CBasicFileMng({"gone"}, {}, &center).Rescan();
    waves.LoadFolders(settings, kNames);
    filters.LoadFolders(settings, {"f", "Filter", "more"});
    waves.Rescan();
    EXPECT_EQ(waves.GetMainDirectory(), HomeDirectory() / "Multi Tesmor/Oscilloscope");
    EXPECT_TRUE(is_directory(waves.GetMainDirectory()));

    EXPECT_TRUE(waves.AddDirectory(folder / "kept") && waves.AddDirectory(folder / "removed") &&
                waves.AddDirectoryUnsaved(folder / "loose"));
    waves.RemoveDirectory(waves.trees()[2].directory);
    int changes = 0;
    const Subscription subscription = waves.OnMainDirectoryChanged([&] { ++changes; });
    center.SetDirectory(folder / "new");
    EXPECT_EQ(changes, 1);
    EXPECT_THAT(Outline(waves), ElementsAre("Oscilloscope(Default Directory): oscfile", "kept: oscfile", "loose:"));
    EXPECT_TRUE(is_directory(folder / "new/Filter"));
    center.SaveDirectory(settings);
    waves.SaveFolders(settings, kNames);
  }
  EXPECT_EQ(settings.GetText("appdirtory"), folder / "new");

  folder.Write("new/Oscilloscope/a.osc", "");
  FileMngCenter center;
  center.LoadDirectory(settings);
  CBasicFileMng waves({"osc"}, {}, &center);
  waves.LoadFolders(settings, kNames);
  waves.Rescan();
  EXPECT_THAT(Outline(waves), ElementsAre("Oscilloscope(Default Directory): oscfile a.osc", "kept: oscfile"));
}

TEST(FileMng, AnApplicationFolderThatIsNoAbsolutePathGivesTheDefault) {
  for (const char* stored : {"", "nan", "-1", "Multi Tesmor", "../x"}) {
    MemorySettings settings;
    settings.SetText("appdirtory", stored);
    FileMngCenter center;
    center.LoadDirectory(settings);
    EXPECT_EQ(center.GetDirectory(), DefaultAppDirectory()) << stored;
  }
}

TEST(FileMng, AStoredFolderOutsideItsPlaceGivesTheDefaultAndNothingIsCreatedWhereTheProgramStarted) {
  const TempWorkingFolder started_in;
  const TempFolder elsewhere;
  const fs::path app = HomeDirectory() / "Multi Tesmor";
  const fs::path own_default = app / "Logic Analyzer";
  // What the stored main folder gives: a full path of its own, or, with a centre, a name within the application folder.
  const struct {
    std::string stored;
    fs::path own, below_centre;
  } cases[] = {
      {"", own_default, app / "Oscilloscope"},
      {"nan", own_default, app / "nan"},
      {"-1e300", own_default, app / "-1e300"},
      {"a/b", own_default, app / "a/b"},
      {"../x", own_default, app / "Oscilloscope"},
      {".", own_default, app / "Oscilloscope"},
      {elsewhere / "v/../w", elsewhere / "w", app / "Oscilloscope"},
  };
  for (const auto& [stored, own, below_centre] : cases) {
    MemorySettings settings;
    settings.SetText("main", stored);
    settings.SetList("added", {"x", "", elsewhere / "kept", "../y"});
    FileMngCenter center;
    center.LoadDirectory(settings);
    CBasicFileMng alone({"logic"}, {});
    CBasicFileMng waves({"osc"}, {}, &center);
    alone.LoadFolders(settings, {"main", own_default.native(), "added"});
    waves.LoadFolders(settings, kNames);
    for (CBasicFileMng* manager : {&alone, &waves}) manager->Rescan();
    EXPECT_EQ(alone.GetMainDirectory().lexically_normal(), own) << stored;
    EXPECT_TRUE(is_directory(own)) << stored;
    EXPECT_EQ(waves.GetMainDirectory().lexically_normal(), below_centre) << stored;
    EXPECT_THAT(Outline(waves), ElementsAre(testing::_, "kept: oscfile")) << stored;
  }
  EXPECT_THAT(started_in.Entries(), testing::IsEmpty());
}

TEST(FileMng, TheTooltipGivesSizeAndCreationDate) {
  const TempFolder folder;
  for (const auto& [bytes, size] : {std::pair{1023, "1023B"}, {1536, "1.50KB"}, {1 << 20, "1.00MB"}}) {
    const auto path = folder.Write("a.osc", std::string(bytes, 'x'));
    EXPECT_THAT(FormatFileInfoText(path),
                testing::MatchesRegex(path.string() + "\r\nFile Size " + size +
                                      "\r\nCreate Date 2[0-9]{3}(,[1-9][0-9]?){2}, [12]?[0-9](;[1-5]?[0-9]){2}"));
  }
  EXPECT_EQ(FormatFileInfoText(folder / "missing"), "");
}

TEST(RecordName, TellsTheStartAndTheNumberAndNeverTakesAnExistingFile) {
  const std::tm start{.tm_sec = 7, .tm_min = 5, .tm_hour = 9, .tm_mday = 3, .tm_mon = 0};
  EXPECT_EQ(RecordFileName(start), "1-3+9-5-7.osc");
  EXPECT_EQ(RecordFileName(start, SeriesNumber{1, 100}), "1-3+9-5-7+001.osc");
  EXPECT_EQ(RecordFileName(start, SeriesNumber{10, 10}), "1-3+9-5-7+10.osc");
  EXPECT_EQ(RecordFileName(start, SeriesNumber{1, 1}), "1-3+9-5-7+1.osc");

  const TempFolder folder;
  EXPECT_EQ(NewRecordPath(folder.Path(), start), folder / "1-3+9-5-7.osc");
  folder.Write("1-3+9-5-7.osc", "older");
  EXPECT_EQ(NewRecordPath(folder.Path(), start), folder / "1-3+9-5-7(2).osc");
  folder.Write("1-3+9-5-7(2).osc", "");
  EXPECT_EQ(NewRecordPath(folder.Path(), start), folder / "1-3+9-5-7(3).osc");
  EXPECT_EQ(Contents(folder / "1-3+9-5-7.osc"), "older");
}

}  // namespace
}  // namespace korvane::test
