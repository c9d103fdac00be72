#include "shell/settings_reset.h"

#include "platform/paths.h"

namespace korvane {
namespace {

constexpr char kVersionKey[] = "version";

}  // namespace

Status ResetSettingsOfNewRelease(IniSettings& own, std::string_view release) {
  if (own.FindText(kVersionKey) == release) return {};
  DeleteDirectoryTree(own.File().parent_path());
  own.Forget();
  own.SetText(kVersionKey, release);
  return own.Flush();
}

}  // namespace korvane
