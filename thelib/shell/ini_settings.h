#pragma once

#include <QByteArray>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "panes/ui_thread.h"
#include "platform/settings.h"
#include "platform/status.h"

namespace korvane {

/// A settings file of a few kilobytes grows this long only by damage or by mistake, and reading it would take the
/// program minutes and gigabytes.
inline constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t{4} << 20;

/// The section "Settings" of an INI file. The file is read once; changes reach it as soon as the UI thread is free.
/// Only changed values are written, so two instances of a program do not undo each other's. A file that cannot be
/// written stays as it was, and the changes are tried again at the next flush.
class IniSettings : public MemorySettings {
 public:
  /// A file longer than `kMaxSettingsFileBytes` is not read: it is put aside under a name of its own, and the
  /// settings start empty.
  explicit IniSettings(std::filesystem::path file);
  ~IniSettings() override { (void)Flush(); }

  /// Why the file was not read, for the user; success when it was, or when there was none.
  const Status& LoadProblem() const { return load_problem_; }
  /// Writes the changes; the failure names the file and the reason.
  Status Flush();
  /// Forgets every value, as when the file has been deleted; what is written afterwards reaches the file.
  void Forget();
  const std::filesystem::path& File() const { return file_; }

 protected:
  void Write(std::string_view name, const std::vector<std::string>& texts) override;

 private:
  const std::filesystem::path file_;
  Status load_problem_;
  std::mutex mutex_;
  std::set<std::string> changed_;
  CoalescedCall flush_{[this] { (void)Flush(); }};
};

/// Bytes that Qt made for itself, such as a dock layout, kept with a checksum: damaged ones read as none.
void SetBytes(Settings& settings, std::string_view name, const QByteArray& bytes);
QByteArray GetBytes(const Settings& settings, std::string_view name);

}  // namespace korvane
