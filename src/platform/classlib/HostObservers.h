// HostObservers: who keeps pointers to controls outside the control tree
// (a form's window remembers the control under the pointer and the one
// that has the mouse; a bridge to assistive tools mirrors the tree) hears
// here when a control goes and when what it shows the desktop changes.
//
// An observer registers itself and removes itself before it goes; it may
// do either while being told. Every control tells the observers itself:
// ControlFreed from its destructor (before it leaves its parent), and
// ControlChanged after one of its accessible facts (Accessible.h) changed:
// its name (the caption, or a name set), its description (the hint), its
// value text (a memo's text), its state (enabled, visible, checked) or the
// keyboard focus coming or going. Notifications run on the GUI thread,
// inside the change; an observer only takes note.
#pragma once

class TControl;

// Which fact of a control changed.
enum class TControlChange {
  Name,         // the caption, its accessible name
  Description,  // the hint, or a description set
  Value,        // the text or number it holds
  State,        // enabled, visible, checked
  Focus,        // it took or lost the keyboard focus of its form
};

class IHostObserver {
 public:
  virtual ~IHostObserver() = default;
  // The control is being freed: forget every pointer to it.
  virtual void ControlFreed(TControl* control) = 0;
  virtual void ControlChanged(TControl* control, TControlChange change) {
    (void)control;
    (void)change;
  }
};

void AddHostObserver(IHostObserver* observer);
void RemoveHostObserver(IHostObserver* observer);

// Tell every observer.
void NotifyControlFreed(TControl* control);
void NotifyControlChanged(TControl* control, TControlChange change);
