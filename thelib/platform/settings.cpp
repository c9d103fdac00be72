#include "platform/settings.h"

#include <fmt/format.h>

#include "platform/numbers.h"

namespace korvane {
namespace {

template <typename T>
T NumberInRange(const std::string& text, T fallback, T min, T max) {
  const std::optional<T> value = ParseNumber<T>(text);
  return value && *value >= min && *value <= max ? *value : fallback;
}

}  // namespace

int Settings::GetInt(std::string_view name, int fallback, int min, int max) const {
  return NumberInRange(GetText(name), fallback, min, max);
}

std::int64_t Settings::GetInt64(std::string_view name, std::int64_t fallback, std::int64_t min,
                                std::int64_t max) const {
  return NumberInRange(GetText(name), fallback, min, max);
}

void Settings::SetInt(std::string_view name, std::int64_t value) { SetText(name, fmt::to_string(value)); }

double Settings::GetDouble(std::string_view name, double fallback, double min, double max) const {
  return NumberInRange(GetText(name), fallback, min, max);
}

void Settings::SetDouble(std::string_view name, double value) { SetText(name, fmt::to_string(value)); }

std::optional<std::string> Settings::FindText(std::string_view name) const {
  std::vector<std::string> texts = Read(name);
  if (texts.size() != 1) return std::nullopt;
  return std::move(texts.front());
}

std::string Settings::GetText(std::string_view name, std::string_view fallback) const {
  return FindText(name).value_or(std::string(fallback));
}

std::vector<std::string> MemorySettings::Read(std::string_view name) const {
  const std::lock_guard lock(mutex_);
  const auto found = values_.find(name);
  return found == values_.end() ? std::vector<std::string>{} : found->second;
}

void MemorySettings::Write(std::string_view name, const std::vector<std::string>& texts) {
  const std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(name), texts);
}

void MemorySettings::Clear() {
  const std::lock_guard lock(mutex_);
  values_.clear();
}

}  // namespace korvane
