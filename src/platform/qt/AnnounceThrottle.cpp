#include "platform/qt/AnnounceThrottle.h"

#include <algorithm>

bool TAnnounceThrottle::Changed(const void* key, std::int64_t now) {
  auto [it, fresh] = entries_.try_emplace(key);
  TEntry& e = it->second;
  if (e.waitingSince >= 0) return false;
  if (fresh || now - e.announced >= kAnnounceGap) {
    e.announced = now;
    return true;
  }
  e.waitingSince = now;
  e.order = nextOrder_++;
  return false;
}

std::optional<std::int64_t> TAnnounceThrottle::NextDue() const {
  std::optional<std::int64_t> due;
  for (const auto& [key, e] : entries_)
    if (e.waitingSince >= 0 && (!due || e.announced + kAnnounceGap < *due)) due = e.announced + kAnnounceGap;
  return due;
}

std::vector<const void*> TAnnounceThrottle::TakeDue(std::int64_t now) {
  std::vector<std::pair<std::uint64_t, const void*>> due;
  for (auto& [key, e] : entries_)
    if (e.waitingSince >= 0 && e.announced + kAnnounceGap <= now) {
      due.emplace_back(e.order, key);
      e.waitingSince = -1;
      e.announced = now;
    }
  std::sort(due.begin(), due.end());
  std::vector<const void*> keys;
  keys.reserve(due.size());
  for (const auto& d : due) keys.push_back(d.second);
  return keys;
}

void TAnnounceThrottle::Forget(const void* key) { entries_.erase(key); }
