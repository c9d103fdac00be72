#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

#include "shell/commands.h"

class QAction;
class QWidget;

class QMenu;

namespace korvane::lumet {

class COscDispView;

/// The name of a command of a family, such as the fifth of "time_": "time_5". It lasts for the whole run.
CommandId IndexedCommand(std::string_view family, int index);

/// The oscilloscope's menus "Channel", "Trigger" and "Time": what they hold, and the handlers that the view takes.
/// Their texts that follow the view's state are set by UpdateMenuTexts, before a menu opens.
std::vector<CommandInfo> OscilloscopeCommandTable();
void HandleOscilloscopeCommands(COscDispView& view);

struct OscilloscopeMenus {
  QMenu* channel;
  QMenu* trigger;
  QMenu* time;
  QMenu* math;
  QMenu* reference;
};
/// `fill` puts the commands into a menu, as the main window does.
void FillOscilloscopeMenus(const OscilloscopeMenus& menus,
                           const std::function<void(QWidget*, std::initializer_list<CommandId>)>& fill);
/// "Open" or "Close", and the values per division as the probes scale them.
void UpdateMenuTexts(const COscDispView& view, const std::function<QAction*(CommandId)>& action);

}  // namespace korvane::lumet
