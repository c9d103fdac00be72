#pragma once

#include <QIcon>
#include <QString>

namespace korvane {

/// The icon resources/icons/<name>.svg. What the file draws in `currentColor` follows the skin's text colour.
QIcon Icon(const QString& name);

}  // namespace korvane
