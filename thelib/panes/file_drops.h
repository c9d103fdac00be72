#pragma once

#include <filesystem>
#include <functional>
#include <vector>

class QWidget;

namespace korvane {

/// Lets `widget` take files dropped from a file manager, always as a copy: after a move, the file manager would
/// delete them. `take` runs a little later, since the program that they come from waits until the drop returns.
void AcceptFileDrops(QWidget& widget, std::function<void(const std::vector<std::filesystem::path>&)> take);

}  // namespace korvane
