// AccessibleBridge: the class library's controls on the desktop's
// accessibility, Qt's QAccessible (which Qt itself puts on AT-SPI).
//
// One per process, installed with the application (the backend's Start)
// and removed with it. It installs the factory that gives every form's
// window its AccessibleHost (AccessibleHost.h), keeps one AccessibleControl
// (AccessibleControl.h) for each windowless control in the tree
// (Accessible.h), made when first asked for, and hears through the host
// observers (HostObservers.h) what changes:
//
//   the control                   raises
//   name changed (a value label   NameChanged (one event: a label's text is
//   following the pointer)        its name, and each event costs every
//                                 listening tool a round trip or more), by
//                                 the rule of AnnounceThrottle.h: once it
//                                 has settled, and while it keeps changing
//                                 about once a second. A form's reading
//                                 (anReading, anReadingVoice) settles as
//                                 one, and while it keeps changing only its
//                                 voice (the swatch) speaks: one event a
//                                 second while the pointer moves, and where
//                                 it rests one for each control that changed
//                                 (so no tool keeps a stale name). Never
//                                 twice the same text; the last one carries
//                                 the final text.
//   description changed           DescriptionChanged
//   shown, hidden                 ObjectShow, ObjectHide
//   enabled, disabled, checked    StateChanged with what changed
//   took the keyboard focus       Focus (and StateChanged for the one that
//   or lost it                    lost it)
//   freed                         ObjectDestroyed; its object answers invalid
//                                 from then on and Qt deletes it
//
// While no assistive tool listens (QAccessible::isActive() false) nothing
// is raised, made or timed: a change costs one test.
//
// A windowed control (a memo) is its editor widget's own object, made by
// Qt; the bridge hands it the control's name and description.
//
// An action asked for through an object runs after the call that asked
// (queued on the event loop), on the control if it still lives then.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGui/qaccessible.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/classlib/Controls.h"
#include "platform/classlib/HostObservers.h"
#include "platform/qt/AnnounceThrottle.h"

class AccessibleControl;
class FormHost;

class AccessibleBridge : public QObject, public IHostObserver {
 public:
  // With the application; Uninstall before it goes.
  static void Install();
  static void Uninstall();
  static AccessibleBridge* Instance();

  // The object of c in the tree: a windowless control's AccessibleControl
  // (made now), a windowed control's widget object, a form's window object;
  // nullptr for a control of role arNone or outside a form.
  QAccessibleInterface* InterfaceOf(TControl* c);
  // The objects of c's children in the tree, in order.
  std::vector<QAccessibleInterface*> ChildrenOf(const TWinControl& c);
  // The window showing c, nullptr for none.
  static FormHost* HostOf(const TControl* c);

  // Runs the action on c after the present call, if c still lives then.
  void RunAction(const std::shared_ptr<TControl*>& control, TAccessibleAction action);

  // IHostObserver
  void ControlFreed(TControl* c) override;
  void ControlChanged(TControl* c, TControlChange change) override;

 private:
  AccessibleBridge();
  ~AccessibleBridge() override;

  struct TEntry {
    AccessibleControl* object = nullptr;  // Qt's cache owns it
    std::optional<QString> announced;     // the name last announced, if known
    QAccessible::State state;             // the states last told
  };
  TEntry* EntryOf(TControl* c);
  TEntry* EntryOfChanged(TControl* c, TControlChange change);
  void Announce(TControl* c, TEntry& e);
  void TellState(TControl* c, TEntry& e);
  void TellFocus(TControl* c, TEntry& e);
  void SyncWindowed(TControl* c);
  void Changed(TControl* c);  // its name
  void AnnounceDue();
  void ScheduleDue();
  std::int64_t Now() const;

  std::unordered_map<const TControl*, TEntry> entries_;
  TAnnounceThrottle throttle_;
  // Each form's reading: its controls changed since they were told.
  std::unordered_map<const TControl*, std::vector<TControl*>> readings_;
  QTimer due_;
};
