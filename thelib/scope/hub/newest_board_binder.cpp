#include "scope/hub/newest_board_binder.h"

#include "scope/hub/basic_hub.h"

namespace korvane {

NewestBoardBinder::NewestBoardBinder(SbqBasicMngCenter& hub, const BoardBinder::Post& post)
    : binder_(
          hub.devices(), post,
          {.part = BoardPart::kScope,
           .choice = BoardBinder::Choice::kNewest,
           .bound = [&hub] { return hub.device_source() ? hub.device_source()->GetDevDisplayName() : std::string(); },
           .bind = [&hub](const std::string& name) { return hub.SelectDevice(name) != nullptr; },
           .unbind = [&hub] { hub.SelectDevice({}); }}) {}

}  // namespace korvane
