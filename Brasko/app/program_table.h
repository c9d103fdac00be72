#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <string>
#include <string_view>

namespace korvane {
class Settings;
}

namespace korvane::brasko {

/// A program that the launcher starts, shows as running and closes. The executables and window classes are those of
/// the suite's table; the numbers are what "framerecord" stores of the program that starts at every launch.
struct LaunchedProgram {
  int number;
  std::string_view executable;
  /// Of the tray menu's item.
  const char* menu_text;
  /// Of the bar's button.
  const char* tip;
  /// The bar's picture, an icon of resources/icons.
  const char* image;

  QString WindowClass() const;
  QString MenuText() const;
  QString Tip() const;
};

/// In the order of the tray menu and the bar.
inline constexpr std::array<LaunchedProgram, 7> kLaunchedPrograms{{
    {33107, "Lumet", QT_TRANSLATE_NOOP("LaunchedProgram", "Oscilloscope/Spectrum Analyzer(Simplified)+DDS"),
     QT_TRANSLATE_NOOP("LaunchedProgram", "Oscilloscope/Spectrum Analyzer(Simplified)+DDS"), "launch_lumet"},
    {33108, "Halvard", QT_TRANSLATE_NOOP("LaunchedProgram", "Oscilloscope/Spectrum Analyzer(Professional)+DDS"),
     QT_TRANSLATE_NOOP("LaunchedProgram", "Oscilloscope/Spectrum Analyzer(Professional)+DDS"), "launch_halvard"},
    {33109, "Recorder", QT_TRANSLATE_NOOP("LaunchedProgram", "Datas Recorder"),
     QT_TRANSLATE_NOOP("LaunchedProgram", "Data Recorder"), "launch_recorder"},
    {33110, "Logic", QT_TRANSLATE_NOOP("LaunchedProgram", "Logic analyzer"),
     QT_TRANSLATE_NOOP("LaunchedProgram", "Logic Analyzer"), "launch_logic"},
    {33111, "Sweep", QT_TRANSLATE_NOOP("LaunchedProgram", "Sweep"), QT_TRANSLATE_NOOP("LaunchedProgram", "Sweeper"),
     "launch_sweep"},
    {33112, "Pellan", QT_TRANSLATE_NOOP("LaunchedProgram", "Pellan"),
     QT_TRANSLATE_NOOP("LaunchedProgram", "Pellan Filter Design"), "launch_pellan"},
    {33114, "window", QT_TRANSLATE_NOOP("LaunchedProgram", "Window Features"),
     QT_TRANSLATE_NOOP("LaunchedProgram", "Window Feature"), "launch_window"},
}};

/// The order in which "Exit" asks the programs to close.
inline constexpr std::array<std::string_view, 7> kCloseOrder{"Lumet",    "Halvard", "Logic", "Sweep",
                                                             "Recorder", "window",  "Pellan"};

/// The first five programs can start at every launch; the choice is a radio index. Any other stored number shows as the
/// last of them.
inline constexpr int kStartChoices = 5;
int StartChoiceOf(int number);
int NumberOfStartChoice(int choice);
/// The program that a stored number starts at a launch, if any.
const LaunchedProgram* ProgramStartedAtLaunch(int number);

/// The launcher's own settings. They reach the file only at "Exit".
struct LauncherSettings {
  static constexpr int kDefaultProgram = 33107;

  int default_program = kDefaultProgram;
  bool show_start_dialog = true;
  bool show_bar = true;
  std::string version;

  void Load(const Settings& settings);
  void Save(Settings& settings) const;
};

}  // namespace korvane::brasko
