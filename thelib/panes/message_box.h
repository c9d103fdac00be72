#pragma once

#include <QString>

#include "platform/status.h"

class QWidget;

/// The suite's message boxes. Their texts are plain, so a file name cannot be taken for markup. Without a caption they
/// carry the program's name.
namespace korvane {

void ShowMessage(QWidget* parent, const QString& text, const QString& caption = {});
void ShowWarning(QWidget* parent, const QString& text, const QString& caption = {});
/// A Yes/No question. No is the default.
[[nodiscard]] bool AskYesNo(QWidget* parent, const QString& text, const QString& caption = {});
/// An OK/Cancel question. Cancel is the default.
[[nodiscard]] bool AskOkCancel(QWidget* parent, const QString& text, const QString& caption = {});
/// Shows the message of a failure. True on success.
bool ReportFailure(QWidget* parent, const Status& status);

}  // namespace korvane
