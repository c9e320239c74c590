#include "platform/qt/AnnounceThrottle.h"

#include <algorithm>

void TAnnounceThrottle::Changed(const void* key, std::int64_t now) {
  auto [it, fresh] = waiting_.try_emplace(key);
  TEntry& e = it->second;
  e.lastChange = now;
  if (!fresh) return;
  e.repeat = now + kRepeat;
  e.order = nextOrder_++;
}

std::optional<std::int64_t> TAnnounceThrottle::NextDue() const {
  std::optional<std::int64_t> due;
  for (const auto& [key, e] : waiting_)
    if (!due || e.Due() < *due) due = e.Due();
  return due;
}

std::vector<TAnnounceThrottle::TDue> TAnnounceThrottle::TakeDue(std::int64_t now) {
  std::vector<std::pair<std::uint64_t, TDue>> due;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    TEntry& e = it->second;
    if (e.Settles() <= now) {
      due.push_back({e.order, {it->first, aSettled}});
      it = waiting_.erase(it);
      continue;
    }
    if (e.repeat <= now) {
      due.push_back({e.order, {it->first, aRepeat}});
      e.repeat = now + kRepeat;
    }
    ++it;
  }
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TDue> out;
  out.reserve(due.size());
  for (const auto& d : due) out.push_back(d.second);
  return out;
}

void TAnnounceThrottle::Forget(const void* key) { waiting_.erase(key); }
