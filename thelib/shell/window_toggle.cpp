#include "shell/window_toggle.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace korvane {

void HandleWindowToggle(CommandTarget& target, CommandId id, std::function<QWidget*()> create) {
  const auto window = std::make_shared<QPointer<QWidget>>();
  target.Handle(
      id,
      [window, create = std::move(create)] {
        if (*window == nullptr) *window = create();
        (*window)->setVisible(!(*window)->isVisible());
      },
      [window] { return CommandState{.checked = *window != nullptr && (*window)->isVisible()}; });
}

}  // namespace korvane
