#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

/// The named values that a program keeps between runs. A value that is missing, garbled or out of range reads as its
/// default. Any thread may read and write.
class Settings {
 public:
  virtual ~Settings() = default;

  int GetInt(std::string_view name, int fallback, int min = std::numeric_limits<int>::min(),
             int max = std::numeric_limits<int>::max()) const;
  std::int64_t GetInt64(std::string_view name, std::int64_t fallback,
                        std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                        std::int64_t max = std::numeric_limits<std::int64_t>::max()) const;
  void SetInt(std::string_view name, std::int64_t value);

  /// Stored as 0 or 1.
  bool GetBool(std::string_view name, bool fallback) const { return GetInt(name, fallback, 0, 1) != 0; }
  void SetBool(std::string_view name, bool value) { SetInt(name, value); }

  /// Finite doubles come back bit for bit.
  double GetDouble(std::string_view name, double fallback, double min = std::numeric_limits<double>::lowest(),
                   double max = std::numeric_limits<double>::max()) const;
  void SetDouble(std::string_view name, double value);

  std::optional<std::string> FindText(std::string_view name) const;
  std::string GetText(std::string_view name, std::string_view fallback = {}) const;
  void SetText(std::string_view name, std::string_view text) { Write(name, {std::string(text)}); }

  std::vector<std::string> GetList(std::string_view name) const { return Read(name); }
  void SetList(std::string_view name, const std::vector<std::string>& texts) { Write(name, texts); }

  bool Contains(std::string_view name) const { return !Read(name).empty(); }
  void Remove(std::string_view name) { Write(name, {}); }

 protected:
  /// A value is a list of texts: one for a number or a text, none when it is missing.
  virtual std::vector<std::string> Read(std::string_view name) const = 0;
  virtual void Write(std::string_view name, const std::vector<std::string>& texts) = 0;
};

/// Settings that last as long as the object.
class MemorySettings : public Settings {
 protected:
  std::vector<std::string> Read(std::string_view name) const override;
  void Write(std::string_view name, const std::vector<std::string>& texts) override;
  /// Removes every value.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

/// The folder settings' view of the store: texts and lists of texts, of any length.
class CRegKeyClass {
 public:
  explicit CRegKeyClass(Settings& settings) : settings_(settings) {}

  std::optional<std::string> ReadString(std::string_view name) const { return settings_.FindText(name); }
  void WriteString(std::string_view name, std::string_view text) { settings_.SetText(name, text); }
  std::vector<std::string> ReadMultiString(std::string_view name) const { return settings_.GetList(name); }
  void WriteMultiString(std::string_view name, const std::vector<std::string>& texts) {
    settings_.SetList(name, texts);
  }

 private:
  Settings& settings_;
};

}  // namespace korvane
