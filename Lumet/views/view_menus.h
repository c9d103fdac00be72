#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

#include "shell/commands.h"

class QAction;

class QMenu;
class QWidget;

namespace korvane::lumet {

class CLisaruDispView;
class CSpectrumDispView;

using FillMenu = std::function<void(QWidget*, std::initializer_list<CommandId>)>;

/// The X-Y view's menu: the volts per division of X and of Y, and "Display".
std::vector<CommandInfo> LissajousCommandTable();
void HandleLissajousCommands(CLisaruDispView& view);
void FillLissajousMenu(QMenu* menu, const FillMenu& fill);

/// The spectrum view's menus: each trace's settings as its block has them, and the frequency axis.
std::vector<CommandInfo> SpectrumCommandTable();
void HandleSpectrumCommands(CSpectrumDispView& view);
void FillSpectrumMenus(QMenu* fft1, QMenu* fft2, QMenu* horizontal, const FillMenu& fill);
/// "Open" or "Close", and the units of the reference and of the scale, which follow amplitude or phase.
void UpdateSpectrumMenuTexts(const CSpectrumDispView& view, const std::function<QAction*(CommandId)>& action);

}  // namespace korvane::lumet
