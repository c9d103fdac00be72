#include "scopeui/scope_status.h"

#include "device/board/board_info.h"
#include "scope/hub/basic_hub.h"

namespace korvane {

ScopeBoardStatus MakeScopeBoardStatus(UsbBrasko& devices, SbqBasicMngCenter& hub) {
  auto* status = new BoardStatus(
      devices, {.usable = [](const BasicDev& board) { return board.HasCapability(BoardPart::kScope); },
                .board_in_use =
                    [&hub] { return hub.device_source() ? hub.device_source()->GetDevDisplayName() : std::string(); }});
  return {.status = status, .source_changes = hub.OnSourceChanged([status] { status->BoardInUseChanged(); })};
}

}  // namespace korvane
