#pragma once

#include <QString>
#include <array>
#include <string_view>

namespace korvane {

/// A program of the suite, as the others know it: by the executable that starts it, which lies beside every other,
/// and by the window class under which it answers while it runs (see `Presence`).
struct SuiteProgram {
  std::string_view executable;
  std::string_view window_class;
};

/// The launcher's order, the launcher last.
inline constexpr std::array<SuiteProgram, 8> kSuitePrograms{{
    {"Lumet", "CKorvaneLumetFrame"},
    {"Halvard", "CKorvaneHalvardFrame"},
    {"Recorder", "CKorvaneDatasRecorderFrame"},
    {"Logic", "CKorvaneLogicAnalyerFrame"},
    {"Sweep", "CKorvaneSweepGeneratorFrame"},
    {"Pellan", "CKorvanePellanFrame"},
    {"window", "CKorvaneWindowFrame"},
    {"Brasko", "CKorvaneBraskoDlg"},
}};

/// The entry of a program by its executable, or null.
constexpr const SuiteProgram* FindSuiteProgram(std::string_view executable) {
  for (const SuiteProgram& program : kSuitePrograms) {
    if (program.executable == executable) return &program;
  }
  return nullptr;
}

/// The window class of the suite's program `executable`, which must be one.
QString SuiteWindowClass(std::string_view executable);

}  // namespace korvane
