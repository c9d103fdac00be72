#pragma once

#include <functional>

#include "shell/commands.h"

class QWidget;

namespace korvane {

/// Lets `target` show and hide, with the command `id`, a window that `create` makes when the command first runs. The
/// command is ticked while the window is visible.
void HandleWindowToggle(CommandTarget& target, CommandId id, std::function<QWidget*()> create);

}  // namespace korvane
