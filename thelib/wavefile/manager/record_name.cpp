#include "wavefile/manager/record_name.h"

#include <fmt/format.h>

namespace korvane {
namespace {

std::string Stem(const std::tm& start) {
  return fmt::format("{}-{}+{}-{}-{}", start.tm_mon + 1, start.tm_mday, start.tm_hour, start.tm_min, start.tm_sec);
}

}  // namespace

std::string RecordFileName(const std::tm& start, std::optional<SeriesNumber> series) {
  if (!series) return Stem(start) + ".osc";
  return fmt::format("{}+{:0{}}.osc", Stem(start), series->number, fmt::formatted_size("{}", series->count));
}

std::filesystem::path NewRecordPath(const std::filesystem::path& folder, const std::tm& start) {
  std::filesystem::path path = folder / RecordFileName(start);
  std::error_code unreadable;  // Writing will report it.
  for (int copy = 2; std::filesystem::exists(path, unreadable); ++copy) {
    path = folder / fmt::format("{}({}).osc", Stem(start), copy);
  }
  return path;
}

}  // namespace korvane
