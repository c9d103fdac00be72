#include "scope/hub/filter_list.h"

#include <algorithm>

#include "dsp/filter/filter_loader.h"

namespace korvane {

bool CSbqFilterMng::AddFilterFile(const std::filesystem::path& path) {
  const auto filter = LoadFilter(path);
  if (filter) filters_.push_back(*filter);
  return filter.IsOk();
}

SharedFilter CSbqFilterMng::FindFilter(const std::filesystem::path& path) const {
  const auto found = std::ranges::find(filters_, path, &CBasicFilter::GetPath);
  return found != filters_.end() ? *found : nullptr;
}

std::filesystem::path CSbqFilterMng::GetPathByName(std::string_view name) const {
  const auto found = std::ranges::find(filters_, name, &CBasicFilter::GetDisplayName);
  return found != filters_.end() ? (*found)->GetPath() : std::filesystem::path();
}

std::vector<std::string> CSbqFilterMng::GetNames() const {
  std::vector<std::string> names;
  for (const SharedFilter& filter : filters_) names.push_back(filter->GetDisplayName());
  return names;
}

}  // namespace korvane
