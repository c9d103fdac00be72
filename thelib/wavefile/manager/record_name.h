#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace korvane {

/// The place of a file in a numbered series of recordings.
struct SeriesNumber {
  int number = 1;
  int count = 1;  ///< Numbers get as many digits as this has, with leading zeros.
};

/// "3-5+14-7-9.osc" for a recording that began on 5 March at 14:07:09, local time, and "3-5+14-7-9+001.osc" for the
/// first file of a series. The names hold no year, so they come again.
std::string RecordFileName(const std::tm& start, std::optional<SeriesNumber> series = std::nullopt);

/// Where a new recording goes in `folder`. When a file has its name already, from a start in the same second or on the
/// same day of another year, the name gets a suffix such as "(2)": "3-5+14-7-9(2).osc".
std::filesystem::path NewRecordPath(const std::filesystem::path& folder, const std::tm& start);

}  // namespace korvane
