#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "dsp/filter/basic_filter.h"
#include "platform/subscription.h"

namespace korvane {

/// A filter lives as long as the list, a view or the calculation uses it.
using SharedFilter = std::shared_ptr<const CBasicFilter>;

/// The filters that the views can choose from. For the UI thread only.
class CSbqFilterMng {
 public:
  /// False, and nothing is added, for a file that is not a sound filter.
  bool AddFilterFile(const std::filesystem::path& path);
  /// Replaces the filters by those in these files. One whose file has not changed stays the same object, so whatever
  /// is calculated with it goes on undisturbed.
  void Reload(std::span<const std::filesystem::path> paths);
  /// `on_reloaded` runs after every Reload. Whoever holds a filter then looks it up again by its path.
  Subscription OnReloaded(std::function<void()> on_reloaded) { return reloads_.Subscribe(std::move(on_reloaded)); }

  /// In the order of addition.
  const std::vector<SharedFilter>& GetFilters() const { return filters_; }
  /// Null when no filter came from that path.
  SharedFilter FindFilter(const std::filesystem::path& path) const;

 private:
  std::vector<SharedFilter> filters_;
  CallbackList<> reloads_;
};

}  // namespace korvane
