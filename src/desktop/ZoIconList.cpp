/*
 * Keeps its own copies of the pictures and, after an addition, a deletion in range or a clearing
 * that removed something, calls the registered clients back through Changed.
 */
#include "desktop/ZoIconList.h"

#include <algorithm>

TZoIconList::TZoIconList(TComponent* owner) : TComponent(owner) {}

TZoIconList::~TZoIconList() { links_.clear(); }

int TZoIconList::Add(const TBitmap& image) {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(image);
  images_.push_back(std::move(copy));
  Changed();
  return Count() - 1;
}

void TZoIconList::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  // Later pictures move down by one, so an index a client holds may now mean another picture.
  images_.erase(images_.begin() + i);
  Changed();
}

void TZoIconList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  Changed();
}

void TZoIconList::RegisterChanges(TComponent* client, std::function<void()> changed) {
  // Dropping an earlier link first keeps one link per client, so registering again replaces the
  // callback.
  UnRegisterChanges(client);
  links_.emplace_back(client, std::move(changed));
  FreeNotification(client);
}

void TZoIconList::UnRegisterChanges(TComponent* client) {
  links_.erase(std::remove_if(links_.begin(), links_.end(), [client](auto& l) { return l.first == client; }),
               links_.end());
}

void TZoIconList::Notification(TComponent* component, bool removing) {
  TComponent::Notification(component, removing);
  if (removing) UnRegisterChanges(component);
}

void TZoIconList::Changed() {
  // A handler may unregister (or register) links: walk a copy.
  auto links = links_;
  for (auto& [client, fn] : links)
    if (fn) fn();
}
