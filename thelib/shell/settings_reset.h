#pragma once

#include <string_view>

#include "shell/ini_settings.h"
#include "shell/product.h"

namespace korvane {

/// Once per release of the suite, the settings of all its programs go: the folder that holds their files, with what it
/// holds, but nothing that a symbolic link leads to, and nothing when the folder itself is a link. `own` are the
/// settings of the program that asks, in that folder; they keep the release under "version", and the new one is written
/// at once, so that the next start of the same release deletes nothing. `own` forgets its other values, so that
/// setting them again writes them. Fails, naming the file, when the release cannot be written; the next start then
/// deletes the settings again.
Status ResetSettingsOfNewRelease(IniSettings& own, std::string_view release = product::kVersion);

}  // namespace korvane
