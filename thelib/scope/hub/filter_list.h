#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/filter/basic_filter.h"

namespace korvane {

/// A filter lives as long as the list, a view or the calculation uses it.
using SharedFilter = std::shared_ptr<const CBasicFilter>;

/// The filters that the views can choose from. For the UI thread only.
class CSbqFilterMng {
 public:
  /// False, and nothing is added, for a file that is not a sound filter.
  bool AddFilterFile(const std::filesystem::path& path);
  void RemoveAll() { filters_.clear(); }

  /// Null when no filter came from that path.
  SharedFilter FindFilter(const std::filesystem::path& path) const;
  /// Of the first filter with that file name; empty when there is none.
  std::filesystem::path GetPathByName(std::string_view name) const;
  /// The file names, in the order of addition.
  std::vector<std::string> GetNames() const;

 private:
  std::vector<SharedFilter> filters_;
};

}  // namespace korvane
