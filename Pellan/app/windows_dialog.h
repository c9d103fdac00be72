#pragma once

namespace korvane {
class MdiMainWindow;
}

namespace korvane::pellan {

/// Lists the open views, to activate one or to close several.
void ShowWindowsDialog(MdiMainWindow& frame);

}  // namespace korvane::pellan
