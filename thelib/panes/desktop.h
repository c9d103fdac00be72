#pragma once

#include <QString>

class QWidget;

namespace korvane {

/// How a failure is told: `ShowMessage` or `ShowWarning`.
using FailureNotice = void (*)(QWidget* parent, const QString& text, const QString& caption);

/// Hands a folder, file or web page to the desktop's opener and returns at once. When the opener is missing, or ends
/// saying that no program handles the target, `failure` is shown over `parent`, or alone once that is gone.
void OpenOnDesktop(QWidget* parent, const QString& target, const QString& failure, FailureNotice notice);

}  // namespace korvane
