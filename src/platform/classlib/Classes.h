// Classes: components, ownership and the loading protocol.
//
// A component is owned by at most one owner, which frees it (last created
// first) when the owner is freed. Owned components are found by name.
// While a component is being loaded (its stored properties being set) or
// destroyed, property setters store values without applying them; after
// loading, Loaded() runs on every component of the tree, children first is
// not promised: owner first, then its components in creation order.
//
// Setter rule used across the program: compare, store, and apply (repaint,
// re-align, notify) unless CanApply() is false.
//
// Freeing: `delete` on a component (through any pointer type, by an owner,
// the application, a unique_ptr or a test) first runs BeforeDestruction()
// on the whole, still living object, then the destructors, most derived
// first. Events that hand the component to handlers (a form's OnDestroy) are
// raised there: by the time a base destructor runs, the derived parts are
// gone. A component that is never deleted (on the stack, a member) gets no
// BeforeDestruction().
#pragma once

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classlib/Types.h"

enum TComponentStateFlag { csLoading = 1, csDestroying = 2, csDesigning = 4 };

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int Tag = 0;

  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int i) const { return components_[std::size_t(i)]; }
  TComponent* FindComponent(std::string_view name) const;

  int ComponentState() const { return state_; }
  bool Loading() const { return state_ & csLoading; }
  bool Destroying() const { return state_ & csDestroying; }
  bool CanApply() const { return !(state_ & (csLoading | csDestroying)); }

  // Marks this component and everything it owns as loading.
  void BeginLoading();
  // Clears the loading mark on the tree, then calls Loaded() on each.
  void EndLoading();

  // Another component that wants to hear when this one is freed.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

  // The class library's free step, taken by every `delete` of a component.
  static void operator delete(TComponent* component, std::destroying_delete_t);
  // Its partners: the allocation, and the release of a component whose
  // constructor threw (it never was whole, so it gets no BeforeDestruction).
  static void* operator new(std::size_t size);
  static void operator delete(void* memory);

 protected:
  virtual void Loaded() {}
  // Runs once, before any destructor, while every part of the object is
  // alive. Overrides call the inherited one.
  virtual void BeforeDestruction() {}
  // Called on components that asked for FreeNotification or that share the
  // owner when `component` is being freed.
  virtual void Notification(TComponent* component, bool removing) {
    (void)component;
    (void)removing;
  }
  void SetDestroying() { state_ |= csDestroying; }

 private:
  void ClearLoading(std::vector<TComponent*>& loaded);
  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  int state_ = 0;
};

// Holds an update lock (BeginUpdate ... EndUpdate of anything that has the
// pair) for a scope: what changes inside is reported once, when the object
// goes, also when the scope is left by an exception. An EndUpdate that
// throws on the way out of a failing scope gives way to the first error.
template <class T>
class TUpdateLock {
 public:
  explicit TUpdateLock(T& target) : target_(target), failing_(std::uncaught_exceptions()) { target_.BeginUpdate(); }
  ~TUpdateLock() noexcept(false) {
    if (std::uncaught_exceptions() <= failing_) {
      target_.EndUpdate();
      return;
    }
    try {
      target_.EndUpdate();
    } catch (...) {
    }
  }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;

 private:
  T& target_;
  int failing_;  // exceptions in flight when the lock was taken
};

// Owner-less settings objects hand their changes to whoever holds them.
class TPersistent : public TObject {
 public:
  virtual void Assign(const TPersistent& source) {
    (void)source;
    throw Exception("Cannot assign");
  }
};
