#pragma once

class QWidget;

namespace korvane {

/// Asks the desktop to leave a window out of its task bar and pager, as a floating bar or a notice that stands for no
/// document. Call it before the window is first shown. Without X11 nothing happens.
void KeepOffTaskBar(QWidget& window);

}  // namespace korvane
