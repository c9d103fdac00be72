#include "shell/ini_settings.h"

#include <QSettings>

#include "panes/qt_text.h"

namespace korvane {
namespace {

constexpr char kSection[] = "Settings";

}  // namespace

IniSettings::IniSettings(std::filesystem::path file) : file_(std::move(file)) {
  QSettings ini(PathText(file_), QSettings::IniFormat);
  ini.beginGroup(kSection);
  for (const QString& key : ini.allKeys()) {
    std::vector<std::string> texts;
    for (const QString& text : ini.value(key).toStringList()) texts.push_back(text.toStdString());
    MemorySettings::Write(key.toStdString(), texts);
  }
}

void IniSettings::Write(std::string_view name, const std::vector<std::string>& texts) {
  const std::lock_guard lock(mutex_);
  if (name.empty() || Read(name) == texts) return;
  MemorySettings::Write(name, texts);
  changed_.emplace(name);
  flush_.Request();
}

void IniSettings::Flush() {
  const std::lock_guard lock(mutex_);
  if (changed_.empty()) return;
  QSettings ini(PathText(file_), QSettings::IniFormat);
  ini.beginGroup(kSection);
  for (const std::string& name : changed_) {
    QStringList texts;
    for (const std::string& text : Read(name)) texts << ToQString(text);
    if (texts.isEmpty()) {
      ini.remove(ToQString(name));
    } else {
      ini.setValue(ToQString(name), texts.size() == 1 ? QVariant(texts.first()) : QVariant(texts));
    }
  }
  ini.sync();
  if (ini.status() != QSettings::AccessError) changed_.clear();
}

void SetBytes(Settings& settings, std::string_view name, const QByteArray& bytes) {
  settings.SetList(name, {bytes.toBase64().toStdString(), std::to_string(qChecksum(bytes))});
}

QByteArray GetBytes(const Settings& settings, std::string_view name) {
  const std::vector<std::string> texts = settings.GetList(name);
  if (texts.size() != 2) return {};
  const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(texts[0]));
  return std::to_string(qChecksum(bytes)) == texts[1] ? bytes : QByteArray();
}

}  // namespace korvane
