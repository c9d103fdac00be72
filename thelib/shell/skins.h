#pragma once

#include <QPalette>
#include <QString>

namespace korvane {

/// In the order of the "Skin" menu.
enum class Skin { kBlue, kBlack, kSilver, kAqua, kWindows7 };
inline constexpr int kSkinCount = 5;

QString SkinName(Skin skin);
QPalette SkinPalette(Skin skin);
/// Restyles every window of the program.
void ApplySkin(Skin skin);

}  // namespace korvane
