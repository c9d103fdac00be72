#include "shell/ini_settings.h"

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <QSettings>
#include <csignal>
#include <random>
#include <thread>

#include "panes/qt_text.h"
#include "tests/support/read_only_tree.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {
namespace {

TEST(IniSettings, ValuesComeBackExactly) {
  const TempFolder folder;
  const std::vector<std::string> list = {"/a, b", "", " \"中文\" ", "@Variant(x)", "a\nb=c;\\", "\1a\x7f", "@"};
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
    settings.SetText("Ombe210B(11)_naïve/Wert", std::string("a\0001", 3));
    settings.SetText("at", "@ByteArray(x)");
  }
  IniSettings settings(folder / "new/a.ini");
  EXPECT_EQ(settings.GetDouble("Ombe210B(1)_Third", 0), 1.0 / 3);
  EXPECT_EQ(settings.GetInt64("big", 0), -5'000'000'000);
  EXPECT_EQ(settings.GetList("list"), list);
  EXPECT_THAT(settings.GetList("one"), testing::ElementsAre("x,y"));
  EXPECT_EQ(settings.GetText("empty", "default"), "");
  EXPECT_EQ(settings.GetText("Ombe210B(11)_naïve/Wert"), std::string("a\0001", 3));
  EXPECT_EQ(settings.GetText("at"), "@ByteArray(x)");
  const CRegKeyClass folders(settings);
  EXPECT_EQ(folders.ReadString("sbq_filedirtory"), long_folder);
  EXPECT_EQ(folders.ReadMultiString("addsbqfiledirtorumultstr"), many_folders);
}

TEST(IniSettings, ReadsAndWritesTheFilesOfQtSettings) {
  const TempFolder folder;
  const std::vector<std::string> texts = {"plain",     "/a, b", "",          " \"中文\" 😀", "@Variant(x)",
                                          "a\nb=c;\\", "\1a",   "tab\there", "#hash",       "[x]"};
  const std::vector<std::string> names = {"Ombe210B(11)_Sbq_Zoom_CH1", "a/b", "naïve key", "DockState"};
  {
    QSettings qt(PathText(folder / "qt.ini"), QSettings::IniFormat);
    qt.beginGroup("Settings");
    for (std::size_t i = 0; i < names.size(); ++i) qt.setValue(ToQString(names[i]), ToQString(texts[i]));
    QStringList list;
    for (const std::string& text : texts) list << ToQString(text);
    qt.setValue("list", list);
  }
  {
    IniSettings ours(folder / "qt.ini");
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ours.GetText(names[i]), texts[i]) << names[i];
    EXPECT_EQ(ours.GetList("list"), texts);
    IniSettings copy(folder / "ours.ini");
    for (std::size_t i = 0; i < names.size(); ++i) copy.SetText(names[i], texts[i]);
    copy.SetList("list", texts);
  }
  QSettings qt(PathText(folder / "ours.ini"), QSettings::IniFormat);
  qt.beginGroup("Settings");
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(qt.value(ToQString(names[i])).toString().toStdString(), texts[i]);
  QStringList list;
  for (const std::string& text : texts) list << ToQString(text);
  EXPECT_EQ(qt.value("list").toStringList(), list);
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

TEST(IniSettings, TwoInstancesSavingAtOnceKeepEachOthersChanges) {
  const TempFolder folder;
  const std::filesystem::path file = folder / "a.ini";
  constexpr int kRounds = 100;
  IniSettings first(file);
  IniSettings second(file);
  const auto save = [](IniSettings& settings, const std::string& prefix) {
    for (int i = 0; i < kRounds; ++i) {
      settings.SetInt(prefix + std::to_string(i), i);
      ASSERT_TRUE(settings.Flush());
    }
  };
  {
    std::jthread other(save, std::ref(second), "b");
    save(first, "a");
  }
  const IniSettings read(file);
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_EQ(read.GetInt("a" + std::to_string(i), -1), i);
    ASSERT_EQ(read.GetInt("b" + std::to_string(i), -1), i);
  }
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

TEST(IniSettings, FailedSaveSaysWhyKeepsTheFileAndTriesAgain) {
  const struct {
    const char* fault;
    bool read_only;
    const char* reason;
  } kFaults[] = {{"read-only folder", true, "Permission denied"}, {"write cut short", false, "File too large"}};
  for (const auto& [fault, read_only_folder, reason] : kFaults) {
    SCOPED_TRACE(fault);
    const TempFolder folder;
    const auto file = folder.Write("a.ini", "[Settings]\na=1\n");
    IniSettings settings(file);
    settings.SetText("a", std::string(4096, '2'));
    Status saved;
    if (read_only_folder) {
      const ReadOnlyTree read_only(folder.Path());
      saved = settings.Flush();
    } else {
      // As on a full disk, the kernel takes part of the file and refuses the rest.
      rlimit usual{};
      getrlimit(RLIMIT_FSIZE, &usual);
      const rlimit tight{16, usual.rlim_max};
      std::signal(SIGXFSZ, SIG_IGN);
      setrlimit(RLIMIT_FSIZE, &tight);
      saved = settings.Flush();
      setrlimit(RLIMIT_FSIZE, &usual);
    }
    EXPECT_EQ(saved.Message(), "Cannot write \"" + file.string() + "\": " + reason);
    EXPECT_EQ(Contents(file), "[Settings]\na=1\n");
    EXPECT_EQ(ListDirectory(folder.Path()).size(), 1U);

    ASSERT_TRUE(settings.Flush());
    EXPECT_EQ(IniSettings(file).GetText("a"), std::string(4096, '2'));
  }
}

TEST(IniSettings, OverlongFileIsPutAsideUnreadAndANewOneBegins) {
  const TempFolder folder;
  const auto file = folder / "a.ini";
  const auto make_overlong = [&] {
    folder.Write("a.ini", "[Settings]\na=1\n");
    std::filesystem::resize_file(file, std::uint64_t{2} << 30);
  };
  make_overlong();
  {
    IniSettings settings(file);
    EXPECT_EQ(settings.LoadProblem().Message(),
              "The settings file \"" + file.string() +
                  "\" is 2147483648 bytes long, far longer than settings can be. It was put aside as \"" +
                  file.string() + ".too-long\", and the settings are those of a first start.");
    EXPECT_EQ(settings.GetInt("a", 7), 7);
    settings.SetInt("a", 8);
  }
  EXPECT_EQ(std::filesystem::file_size(folder / "a.ini.too-long"), std::uint64_t{2} << 30);
  IniSettings saved(file);
  EXPECT_TRUE(saved.LoadProblem());
  EXPECT_EQ(saved.GetInt("a", 7), 8);

  make_overlong();
  EXPECT_THAT(IniSettings(file).LoadProblem().Message(), testing::HasSubstr("a.ini.too-long-2\""));
  make_overlong();
  {
    const ReadOnlyTree read_only(folder.Path());
    IniSettings settings(file);
    EXPECT_THAT(settings.LoadProblem().Message(), testing::HasSubstr("could not be put aside (Cannot rename"));
    settings.SetInt("a", 9);
    EXPECT_THAT(settings.Flush().Message(), testing::HasSubstr("File too large"));
  }
  EXPECT_EQ(std::filesystem::file_size(file), std::uint64_t{2} << 30) << "what could not be put aside stays";
}

}  // namespace
}  // namespace korvane::test
