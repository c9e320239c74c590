#include "platform/qt/AccessibleBridge.h"

#include <QWidget>

#include <algorithm>
#include <utility>

#include "platform/classlib/Forms.h"
#include "platform/classlib/NativeChild.h"
#include "platform/classlib/QtBridge.h"
#include "platform/os/SteadyClock.h"
#include "platform/qt/AccessibleControl.h"
#include "platform/qt/AccessibleHost.h"
#include "platform/qt/FormHost.h"

namespace {

AccessibleBridge* g_bridge = nullptr;

QAccessibleInterface* HostFactory(const QString&, QObject* object) {
  if (auto* host = dynamic_cast<FormHost*>(object)) return new AccessibleHost(host);
  return nullptr;
}

void Raise(QAccessibleInterface* object, QAccessible::Event type) {
  QAccessibleEvent event(object, type);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void AccessibleBridge::Install() {
  if (g_bridge) return;
  g_bridge = new AccessibleBridge;
  QAccessible::installFactory(&HostFactory);
}

void AccessibleBridge::Uninstall() {
  QAccessible::removeFactory(&HostFactory);
  delete g_bridge;
  g_bridge = nullptr;
}

AccessibleBridge* AccessibleBridge::Instance() { return g_bridge; }

AccessibleBridge::AccessibleBridge() {
  due_.setSingleShot(true);
  QObject::connect(&due_, &QTimer::timeout, this, [this] { AnnounceDue(); });
  AddHostObserver(this);
}

AccessibleBridge::~AccessibleBridge() {
  RemoveHostObserver(this);
  // Qt's cache keeps the objects until the application goes: they answer
  // invalid from now on.
  for (auto& [control, e] : entries_) e.object->Forget();
}

std::int64_t AccessibleBridge::Now() const { return SteadyNs() / 1'000'000; }

FormHost* AccessibleBridge::HostOf(const TControl* c) {
  const TForm* form = c ? c->ParentForm() : nullptr;
  return form ? dynamic_cast<FormHost*>(form->HostWidget()) : nullptr;
}

AccessibleBridge::TEntry* AccessibleBridge::EntryOf(TControl* c) {
  auto it = entries_.find(c);
  if (it != entries_.end()) return &it->second;
  auto* object = new AccessibleControl(c);
  QAccessible::registerAccessibleInterface(object);
  TEntry& e = entries_[c];
  e.object = object;
  e.announced = Latin1(c->AccessibleName());
  e.state = AccessibleControl::StateOf(*c);
  return &e;
}

AccessibleBridge::TEntry* AccessibleBridge::EntryOfChanged(TControl* c, TControlChange change) {
  const bool known = entries_.count(c) != 0;
  TEntry* e = EntryOf(c);
  // Made by this change: the name it had before is not known, so the one
  // it has now is still to be announced.
  if (!known && change == TControlChange::Name) e->announced.reset();
  return e;
}

QAccessibleInterface* AccessibleBridge::InterfaceOf(TControl* c) {
  if (!c) return nullptr;
  if (auto* form = dynamic_cast<TForm*>(c)) {
    QWidget* w = form->HostWidget();
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  }
  if (c->AccessibleRole() == arNone || !c->ParentForm() || c->Destroying()) return nullptr;
  if (auto* windowed = dynamic_cast<TNativeChildControl*>(c)) {
    SyncWindowed(c);
    QWidget* w = windowed->ChildWidget();
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  }
  return EntryOf(c)->object;
}

std::vector<QAccessibleInterface*> AccessibleBridge::ChildrenOf(const TWinControl& c) {
  std::vector<QAccessibleInterface*> out;
  for (TControl* child : AccessibleChildren(c))
    if (QAccessibleInterface* object = InterfaceOf(child)) out.push_back(object);
  return out;
}

void AccessibleBridge::SyncWindowed(TControl* c) {
  auto* windowed = dynamic_cast<TNativeChildControl*>(c);
  QWidget* w = windowed ? windowed->ChildWidget() : nullptr;
  if (!w) return;
  const QString name = Latin1(c->AccessibleName()), description = Latin1(c->AccessibleDescription());
  if (w->accessibleName() != name) w->setAccessibleName(name);
  if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
}

void AccessibleBridge::RunAction(const std::shared_ptr<TControl*>& control, TAccessibleAction action) {
  // The action may open a menu or a modal dialog, whose event loop must not
  // run inside the assistive tool's call: it runs once the call is answered.
  QTimer::singleShot(0, this, [control, action] {
    if (TControl* c = *control) c->DoAccessibleAction(action);
  });
}

void AccessibleBridge::ControlFreed(TControl* c) {
  throttle_.Forget(c);
  readings_.erase(c);  // a form's reading goes with it
  for (auto& [form, changed] : readings_) changed.erase(std::remove(changed.begin(), changed.end(), c), changed.end());
  auto it = entries_.find(c);
  if (it == entries_.end()) return;
  AccessibleControl* object = it->second.object;
  entries_.erase(it);
  object->Forget();
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(object));
}

void AccessibleBridge::ControlChanged(TControl* c, TControlChange change) {
  // Nothing listens: the facts are read when somebody asks.
  if (!QAccessible::isActive()) return;
  if (dynamic_cast<TNativeChildControl*>(c)) {
    // Its editor widget tells Qt of its text itself.
    if (change == TControlChange::Name || change == TControlChange::Description) SyncWindowed(c);
    return;
  }
  // A form's window object follows its window; a control outside the tree
  // tells nobody.
  if (!c->CanApply() || dynamic_cast<TForm*>(c) || c->AccessibleRole() == arNone || !c->ParentForm()) return;
  TEntry& e = *EntryOfChanged(c, change);
  switch (change) {
    case TControlChange::Name: Changed(c); break;
    case TControlChange::Description: Raise(e.object, QAccessible::DescriptionChanged); break;
    case TControlChange::Value: break;  // no value interface: the name carries what a reader reads
    case TControlChange::State: TellState(c, e); break;
    case TControlChange::Focus: TellFocus(c, e); break;
  }
}

void AccessibleBridge::Announce(TControl* c, TEntry& e) {
  const QString now = Latin1(c->AccessibleName());
  if (now == e.announced) return;
  e.announced = now;
  // One event: a label's text is its name, and every event costs each
  // listening tool a round trip or more.
  Raise(e.object, QAccessible::NameChanged);
}

void AccessibleBridge::TellState(TControl* c, TEntry& e) {
  const QAccessible::State now = AccessibleControl::StateOf(*c);
  const QAccessible::State before = std::exchange(e.state, now);
  if (now.invisible != before.invisible)
    Raise(e.object, now.invisible ? QAccessible::ObjectHide : QAccessible::ObjectShow);
  QAccessible::State changed;
  changed.disabled = now.disabled != before.disabled;
  changed.checked = now.checked != before.checked;
  if (changed.disabled || changed.checked) {
    QAccessibleStateChangeEvent event(e.object, changed);
    QAccessible::updateAccessibility(&event);
  }
}

void AccessibleBridge::TellFocus(TControl* c, TEntry& e) {
  const TForm* form = c->ParentForm();
  e.state = AccessibleControl::StateOf(*c);
  if (form && form->FocusedControl() == c) {
    Raise(e.object, QAccessible::Focus);
    return;
  }
  QAccessible::State changed;
  changed.focused = true;
  QAccessibleStateChangeEvent event(e.object, changed);
  QAccessible::updateAccessibility(&event);
}

void AccessibleBridge::Changed(TControl* c) {
  if (c->AccessibleAnnounce() == anOwn) {
    throttle_.Changed(c, Now());
  } else {
    // The reading settles as one; its controls are told in the order they
    // changed.
    const TControl* form = c->ParentForm();  // the key as a control, as ControlFreed hears of it
    std::vector<TControl*>& changed = readings_[form];
    if (std::find(changed.begin(), changed.end(), c) == changed.end()) changed.push_back(c);
    throttle_.Changed(form, Now());
  }
  ScheduleDue();
}

void AccessibleBridge::AnnounceDue() {
  for (const TAnnounceThrottle::TDue& due : throttle_.TakeDue(Now())) {
    auto reading = readings_.find(static_cast<const TControl*>(due.key));
    if (reading == readings_.end()) {
      auto it = entries_.find(static_cast<const TControl*>(due.key));
      if (it != entries_.end()) Announce(const_cast<TControl*>(it->first), it->second);
      continue;
    }
    // While the reading keeps changing only its voice speaks; once it
    // settles every control of it that changed.
    std::vector<TControl*> told;
    if (due.why == aSettled) {
      told.swap(reading->second);
      readings_.erase(reading);
    } else {
      std::vector<TControl*>& changed = reading->second;
      auto voice = std::stable_partition(changed.begin(), changed.end(),
                                         [](TControl* c) { return c->AccessibleAnnounce() != anReadingVoice; });
      told.assign(voice, changed.end());
      changed.erase(voice, changed.end());
    }
    for (TControl* c : told)
      if (auto it = entries_.find(c); it != entries_.end()) Announce(c, it->second);
  }
  ScheduleDue();
}

void AccessibleBridge::ScheduleDue() {
  const std::optional<std::int64_t> due = throttle_.NextDue();
  if (!due) return;
  // A change that puts the due time later leaves the timer as it is: it
  // finds nothing due then and comes back for the later time, a few times a
  // second at most, where starting it anew would cost every tick.
  const int wait = int(std::max<std::int64_t>(0, *due - Now()));
  if (!due_.isActive() || due_.remainingTime() > wait) due_.start(wait);
}
