#include <algorithm>
#include <list>
#include <mutex>
#include <numeric>

#include "numeric/window/window.h"

namespace korvane {
namespace {

constexpr std::size_t kMostWindows = 16;
constexpr std::size_t kMostSamples = std::size_t{4} << 20;

struct WindowKey {
  WindowType type;
  std::size_t length;
  double parameter;

  bool operator==(const WindowKey&) const = default;
};

/// Forgets the window that has gone unused for longest.
class WindowCache {
 public:
  std::shared_ptr<const WindowTable> Find(const WindowKey& key) {
    const std::scoped_lock lock(mutex_);
    const auto entry = std::ranges::find(entries_, key, &Entry::key);
    if (entry == entries_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, entry);
    return entry->window;
  }

  void Add(const WindowKey& key, std::shared_ptr<const WindowTable> window) {
    const std::scoped_lock lock(mutex_);
    entries_.push_front({key, std::move(window)});
    samples_ += key.length;
    while (entries_.size() > kMostWindows || (samples_ > kMostSamples && entries_.size() > 1)) {
      samples_ -= entries_.back().key.length;
      entries_.pop_back();
    }
  }

 private:
  struct Entry {
    WindowKey key;
    std::shared_ptr<const WindowTable> window;
  };

  std::mutex mutex_;
  std::list<Entry> entries_;
  std::size_t samples_ = 0;
};

}  // namespace

std::shared_ptr<const WindowTable> CachedWindow(WindowType type, std::size_t length, double parameter) {
  static WindowCache cache;
  const WindowKey key{type, length, WindowHasParameter(type) ? parameter : 0};
  if (auto known = cache.Find(key)) return known;

  // Computed outside the lock, so that a long window holds up no other thread.
  auto window = std::make_shared<WindowTable>();
  window->values.resize(length);
  if (!window_generate(type, parameter, window->values)) return nullptr;
  window->mean = std::reduce(window->values.begin(), window->values.end()) / static_cast<double>(length);
  cache.Add(key, window);
  return window;
}

}  // namespace korvane
