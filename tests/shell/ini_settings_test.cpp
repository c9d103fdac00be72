#include "shell/ini_settings.h"

#include <gmock/gmock.h>

#include <random>

#include "tests/support/temp_folder.h"

namespace korvane::test {
namespace {

TEST(IniSettings, ValuesComeBackExactly) {
  const TempFolder folder;
  const std::vector<std::string> list = {"/a, b", "", " \"中文\" ", "@Variant(x)", "a\nb=c;\\"};
  // Folder values have no length limit.
  const std::string long_folder = "/" + std::string(400, 'f');
  const std::vector<std::string> many_folders(40, long_folder);
  {
    IniSettings settings(folder / "new/a.ini");
    CRegKeyClass folders(settings);
    folders.WriteString("sbq_filedirtory", long_folder);
    folders.WriteMultiString("addsbqfiledirtorumultstr", many_folders);
    settings.SetDouble("Ombe210B(1)_Third", 1.0 / 3);
    settings.SetInt("big", -5'000'000'000);
    settings.SetList("list", list);
    settings.SetList("one", {"x,y"});
    settings.SetText("empty", "");
  }
  IniSettings settings(folder / "new/a.ini");
  EXPECT_EQ(settings.GetDouble("Ombe210B(1)_Third", 0), 1.0 / 3);
  EXPECT_EQ(settings.GetInt64("big", 0), -5'000'000'000);
  EXPECT_EQ(settings.GetList("list"), list);
  EXPECT_THAT(settings.GetList("one"), testing::ElementsAre("x,y"));
  EXPECT_EQ(settings.GetText("empty", "default"), "");
  const CRegKeyClass folders(settings);
  EXPECT_EQ(folders.ReadString("sbq_filedirtory"), long_folder);
  EXPECT_EQ(folders.ReadMultiString("addsbqfiledirtorumultstr"), many_folders);
}

TEST(IniSettings, TwoInstancesKeepEachOthersChanges) {
  const TempFolder folder;
  const auto file = folder.Write("a.ini", "[Settings]\na=1\nb=1\ngone=1\n");
  {
    IniSettings first(file);
    IniSettings second(file);
    first.SetInt("a", 2);
    first.Remove("gone");
    second.SetInt("b", 3);
  }
  EXPECT_EQ(Contents(file), "[Settings]\na=2\nb=3\n");
}

TEST(IniSettings, GarbledFileGivesDefaultsAndTakesNewValues) {
  const TempFolder folder;
  std::string garbage(4096, '\0');
  std::ranges::generate(garbage, std::minstd_rand(1));
  const auto file = folder.Write("a.ini", garbage);
  {
    IniSettings settings(file);
    EXPECT_EQ(settings.GetInt("a", 7), 7);
    settings.SetInt("a", 8);
  }
  EXPECT_EQ(IniSettings(file).GetInt("a", 7), 8);
  EXPECT_EQ(IniSettings(folder.Path()).GetInt("a", 7), 7) << "unreadable";
}

}  // namespace
}  // namespace korvane::test
