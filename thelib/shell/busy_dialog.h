#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace korvane {

/// Runs `task` on another thread and returns when it is done. If that takes more than a moment, a modal window shows
/// `text` and a moving bar meanwhile.
void RunWithProgress(QWidget* parent, const QString& text, const std::function<void()>& task);

}  // namespace korvane
