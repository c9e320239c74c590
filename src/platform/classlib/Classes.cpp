/*
 * Keeps the tree of components: who owns whom, who hears of whose end, and which are still
 * loading. A component enters its owner's list on construction; on destruction it tells its linked
 * partners, frees what it owns, then leaves the owner's list and tells its siblings. Both kinds of
 * link are stored on both sides and must be undone on both.
 */
#include "platform/classlib/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) {
    owner_->components_.push_back(this);
    // A component created while its owner loads joins in, and gets its Loaded() from the same
    // EndLoading().
    if (owner_->Loading()) state_ |= csLoading;
  }
}

void TComponent::operator delete(TComponent* component, std::destroying_delete_t) {
  component->BeforeDestruction();
  // Found before the destructor runs, as dynamic_cast needs a living object.
  void* whole = dynamic_cast<void*>(component);  // where the allocation starts
  component->~TComponent();                      // virtual: the most derived class first
  ::operator delete(whole);
}

void* TComponent::operator new(std::size_t size) { return ::operator new(size); }

void TComponent::operator delete(void* memory) { ::operator delete(memory); }

TComponent::~TComponent() {
  state_ |= csDestroying;
  for (TComponent* c : freeNotifies_) {
    c->Notification(this, true);
    auto& back = c->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
  }
  freeNotifies_.clear();
  // Last created first, as the owner list unwinds.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    c->state_ |= csDestroying;
    components_.pop_back();
    // Already out of the list and without an owner, the child's destructor leaves this list alone
    // and notifies no siblings.
    c->owner_ = nullptr;
    delete c;
  }
  if (owner_) {
    auto& list = owner_->components_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    for (TComponent* c : list) c->Notification(this, true);
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* c : components_)
    if (!c->name_.empty() && c->name_ == name) return c;
  return nullptr;
}

void TComponent::BeginLoading() {
  state_ |= csLoading;
  for (TComponent* c : components_) c->BeginLoading();
}

void TComponent::ClearLoading(std::vector<TComponent*>& loaded) {
  if (state_ & csLoading) {
    state_ &= ~csLoading;
    loaded.push_back(this);
  }
  for (TComponent* c : components_) c->ClearLoading(loaded);
}

void TComponent::EndLoading() {
  // Two passes: all marks are cleared before the first Loaded(), so such a call can already apply
  // changes to any component of the tree.
  std::vector<TComponent*> loaded;
  ClearLoading(loaded);
  for (TComponent* c : loaded) c->Loaded();
}

// The link is mutual, so whichever goes first tells the other; asking twice adds nothing.
void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
    freeNotifies_.push_back(other);
  if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) == other->freeNotifies_.end())
    other->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other), freeNotifies_.end());
  if (other)
    other->freeNotifies_.erase(std::remove(other->freeNotifies_.begin(), other->freeNotifies_.end(), this),
                               other->freeNotifies_.end());
}
