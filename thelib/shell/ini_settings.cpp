#include "shell/ini_settings.h"

#include <fmt/format.h>

#include "platform/file.h"
#include "shell/ini_format.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr char kSection[] = "Settings";
constexpr int kMaxAsideNames = 100;

/// A missing file has no values. A file that exists but cannot be read, or is too long, is a failure.
Result<IniValues> ReadSection(const fs::path& file) {
  std::error_code error;
  if (!fs::exists(file, error) && !error) return IniValues{};
  const auto bytes = ReadWholeFile(file, kMaxSettingsFileBytes);
  if (!bytes) return bytes.GetStatus();
  return ParseIniSection(*bytes, kSection);
}

bool IsTooLong(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::is_regular_file(file, error) ? fs::file_size(file, error) : 0;
  return !error && size > kMaxSettingsFileBytes;
}

/// Renames a file that is too long to be read to a free name beside it, for the user to look into.
Status PutAside(const fs::path& file) {
  const std::uintmax_t size = fs::file_size(file);
  const std::string what =
      fmt::format("The settings file \"{}\" is {} bytes long, far longer than settings can be", file.string(), size);
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    fs::path aside = file;
    aside += n == 1 ? std::string(".too-long") : fmt::format(".too-long-{}", n);
    std::error_code error;
    if (fs::exists(aside, error) || error) continue;
    if (const Status renamed = RenameFile(file, aside); !renamed) {
      return Status::Failure(
          fmt::format("{}. It could not be put aside ({}); it stays as it is, and the settings are those of a first "
                      "start.",
                      what, renamed.Message()));
    }
    return Status::Failure(fmt::format("{}. It was put aside as \"{}\", and the settings are those of a first start.",
                                       what, aside.string()));
  }
  return Status::Failure(fmt::format("{}. It stays as it is, and the settings are those of a first start.", what));
}

}  // namespace

IniSettings::IniSettings(fs::path file) : file_(std::move(file)) {
  if (IsTooLong(file_)) {
    load_problem_ = PutAside(file_);
    return;
  }
  const auto values = ReadSection(file_);
  if (!values) return;  // an unreadable file gives the defaults; saving reports it
  for (const auto& [name, texts] : *values) MemorySettings::Write(name, texts);
}

void IniSettings::Write(std::string_view name, const std::vector<std::string>& texts) {
  const std::lock_guard lock(mutex_);
  if (name.empty() || Read(name) == texts) return;
  MemorySettings::Write(name, texts);
  changed_.emplace(name);
  flush_.Request();
}

Status IniSettings::Flush() {
  const std::lock_guard lock(mutex_);
  if (changed_.empty()) return {};
  // What another instance has saved in the meantime stays. Instances take turns to read and write, or one of two that
  // save at once would write its values over the other's.
  std::error_code error;
  fs::create_directories(file_.parent_path(), error);
  if (error) return FileFailure("write", file_, error.message());
  const FolderTurn turn(file_.parent_path());
  auto values = ReadSection(file_);
  if (!values) return values.GetStatus();
  for (const std::string& name : changed_) {
    if (std::vector<std::string> texts = Read(name); texts.empty()) {
      values->erase(name);
    } else {
      (*values)[name] = std::move(texts);
    }
  }
  Status written = WriteWholeFile(file_, FormatIniSection(kSection, *values));
  if (written) changed_.clear();
  return written;
}

void IniSettings::Forget() {
  const std::lock_guard lock(mutex_);
  Clear();
  changed_.clear();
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
