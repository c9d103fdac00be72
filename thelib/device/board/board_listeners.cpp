#include "device/board/board_listeners.h"

#include <algorithm>

namespace korvane {

void DevCallBackMng::Add(BoardListener& listener, BoardPart part) {
  auto entry = std::make_shared<Entry>();
  entry->listener = &listener;
  entry->part = MaskOf(part);
  const std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

void DevCallBackMng::Remove(BoardListener& listener) {
  std::unique_lock lock(mutex_);
  const auto found = Find(listener);
  if (found == entries_.end()) return;
  const std::shared_ptr<Entry> entry = *found;
  entries_.erase(found);
  lock.unlock();
  entry->gate.Close();
}

void DevCallBackMng::SetUse(BoardListener& listener, Use use) {
  const std::lock_guard lock(mutex_);
  const auto found = Find(listener);
  if (found == entries_.end() || (*found)->use == use) return;
  (*found)->use = use;
  std::rotate(found, found + 1, entries_.end());
}

bool DevCallBackMng::IsInUse(unsigned parts) const {
  const std::lock_guard lock(mutex_);
  return std::ranges::any_of(entries_,
                             [&](const auto& entry) { return entry->part & parts && entry->use != Use::kIdle; });
}

void DevCallBackMng::Dispatch(unsigned parts, const Call& call) const {
  std::unique_lock lock(mutex_);
  const auto found = std::ranges::find_if(
      entries_, [&](const auto& entry) { return entry->part & parts && entry->use == Use::kActive; });
  if (found == entries_.end()) return;
  // A copy, which keeps the entry alive once the lock is released.
  const std::shared_ptr<Entry> entry = *found;  // NOLINT(performance-unnecessary-copy-initialization)
  lock.unlock();
  entry->gate.Pass([&] { call(*entry->listener); });
}

void DevCallBackMng::Broadcast(const Call& call) const {
  std::unique_lock lock(mutex_);
  Entries entries = entries_;
  std::erase_if(entries, [](const auto& entry) { return entry->use == Use::kIdle; });
  lock.unlock();
  for (const auto& entry : entries) entry->gate.Pass([&] { call(*entry->listener); });
}

DevCallBackMng::Entries::iterator DevCallBackMng::Find(const BoardListener& listener) {
  return std::ranges::find_if(entries_, [&](const auto& entry) { return entry->listener == &listener; });
}

}  // namespace korvane
