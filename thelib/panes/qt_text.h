#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

/// Between Qt's texts and those of the layers below it: UTF-8 strings and paths.
namespace korvane {

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString PathText(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }
inline std::filesystem::path ToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace korvane
