#pragma once

#include <QByteArray>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "panes/ui_thread.h"
#include "platform/settings.h"

namespace korvane {

/// The section "Settings" of an INI file. The file is read once; changes reach it as soon as the UI thread is free.
/// Only changed values are written, so two instances of a program do not undo each other's.
class IniSettings : public MemorySettings {
 public:
  explicit IniSettings(std::filesystem::path file);
  ~IniSettings() override { Flush(); }

  void Flush();

 protected:
  void Write(std::string_view name, const std::vector<std::string>& texts) override;

 private:
  const std::filesystem::path file_;
  std::mutex mutex_;
  std::set<std::string> changed_;
  CoalescedCall flush_{[this] { Flush(); }};
};

/// Bytes that Qt made for itself, such as a dock layout, kept with a checksum: damaged ones read as none.
void SetBytes(Settings& settings, std::string_view name, const QByteArray& bytes);
QByteArray GetBytes(const Settings& settings, std::string_view name);

}  // namespace korvane
