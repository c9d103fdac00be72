#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace korvane {

/// The results of one stage, each shared by all who ask for its key and alive as long as one of them holds it.
template <typename Result>
class ResultCenter {
 public:
  /// The result whose `key()` equals `key`; `make()` supplies it if there is none.
  template <typename Key, typename Make>
  std::shared_ptr<Result> Acquire(const Key& key, Make make) {
    std::erase_if(results_, [](const auto& result) { return result.expired(); });
    if (auto found = Find(key)) return found;
    std::shared_ptr<Result> made = make();
    results_.push_back(made);
    return made;
  }

  template <typename Key>
  std::shared_ptr<Result> Find(const Key& key) const {
    for (const auto& entry : results_) {
      if (auto result = entry.lock(); result && result->key() == key) return result;
    }
    return nullptr;
  }

  /// In the order of creation.
  template <typename Visitor>
  void ForEach(Visitor visit) const {
    for (const auto& entry : results_) {
      if (const auto result = entry.lock()) visit(*result);
    }
  }

 private:
  std::vector<std::weak_ptr<Result>> results_;
};

}  // namespace korvane
