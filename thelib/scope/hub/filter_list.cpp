#include "scope/hub/filter_list.h"

#include <algorithm>

#include "dsp/filter/filter_loader.h"

namespace korvane {
namespace {

SharedFilter FindIn(const std::vector<SharedFilter>& filters, const std::filesystem::path& path) {
  const auto found = std::ranges::find(filters, path, &CBasicFilter::GetPath);
  return found != filters.end() ? *found : nullptr;
}

}  // namespace

bool CSbqFilterMng::AddFilterFile(const std::filesystem::path& path) {
  const auto filter = LoadFilter(path);
  if (filter) filters_.push_back(*filter);
  return filter.IsOk();
}

void CSbqFilterMng::Reload(std::span<const std::filesystem::path> paths) {
  const std::vector<SharedFilter> before = std::exchange(filters_, {});
  for (const std::filesystem::path& path : paths) {
    if (!AddFilterFile(path)) continue;
    const SharedFilter held = FindIn(before, path);
    if (held && held->GetBytes() == filters_.back()->GetBytes()) filters_.back() = held;
  }
  reloads_.Notify();
}

SharedFilter CSbqFilterMng::FindFilter(const std::filesystem::path& path) const { return FindIn(filters_, path); }

}  // namespace korvane
