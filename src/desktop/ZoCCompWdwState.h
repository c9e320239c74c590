// ZoCCompWdwState: remembers where a form was and puts it back there.
//
// TZoCCompCustomWdwState holds the behaviour, TZoCCompRegWdwState keeps the
// values in the per-user settings store (TRegIniFile) under a key path, as
// five integers: "Left", "Top", "Width", "Height" (pixels, the form's normal
// place) and "State" (0 normal, 1 minimised, 2 maximised).
//
// One component per form, owned by the form. It puts an invisible hook
// control on the form that hears the form's window being shown and
// destroyed, and carries the posted state change:
//
//   ApplyStoredPlacement before the first showing -> remembered, done at the first showing
//   ApplyStoredPlacement after it                 -> place set now, state posted
//   posted state 0 / 2                            -> normal (a form is never maximised:
//                                                   it keeps the size it was made for)
//   posted state 1                                -> after MinimizeDelay ms: the application
//                                                   minimises (main form) or the form does
//
// With RecordOnChange the store is kept current while the program runs: the
// placement is recorded kRecordDelayMs after the form's place or state last
// changed (once it has been shown), so a program that never gets to close
// (its display went away) leaves its last place behind all the same.
//
// Restoring reads the store (a missing key or value keeps the form's
// current one), lets OnReadWdwState adjust the values (2147483647 means
// "keep the current value"), applies the options, and moves a window whose
// title area would be on no screen at all into the primary screen's work
// area; a window with any part of its top 20 rows on a screen stays exactly
// where it was stored.
//
// Exceptions: construction raises ERvCustomWdwState (not on a form, or a
// second component on the same form); a stored value of another type raises
// ERegistryException ("Invalid data type for 'Left'") and the restore stops
// there; at the first showing it is shown by the application's exception
// box, and the program runs on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Controls.h"
#include "platform/classlib/FormWindow.h"  // ReachablePlacement, the rule of the restore
#include "platform/classlib/Forms.h"

class TFormWindowWatch;

class ERvCustomWdwState : public Exception {
 public:
  using Exception::Exception;
};

enum TZoCCompWdwStateOption { woIgnoreState = 1 << 0, woIgnoreSize = 1 << 1, woFitWorkArea = 1 << 2 };
using TZoCCompWdwStateOptions = int;  // set of TZoCCompWdwStateOption bits

using TZoCCompWdwStateReadEvent =
    std::function<void(TObject* sender, int& left, int& top, int& width, int& height, int& state)>;

// Registry root keys; only the current user's store exists here.
using TRegRootKey = std::uint32_t;
constexpr TRegRootKey rkCurrentUser = 0x80000001;   // HKEY_CURRENT_USER
constexpr TRegRootKey rkLocalMachine = 0x80000002;  // HKEY_LOCAL_MACHINE

using TZoCCompWdwStateGetRegData = std::function<void(TRegRootKey& rootKey, std::string& subKey)>;

// The value a handler of OnReadWdwState sets to keep the current value.
constexpr int kKeepCurrentValue = 2147483647;

// A move is a burst of changes: the placement is recorded once it rests.
constexpr int kRecordDelayMs = 400;

class TZoCCompCustomWdwState;

// The invisible control that passes the form's window events on.
class TZoCCompWdwStateHook : public TWinControl {
 public:
  explicit TZoCCompWdwStateHook(TZoCCompCustomWdwState* state);
  ~TZoCCompWdwStateHook() override;
  // Posts the window state (0, 1, 2) to be applied from the event loop.
  void PostState(int state);
  bool HitTest(int, int) const override { return false; }

 private:
  friend class TZoCCompCustomWdwState;
  void Attach(TForm* form);
  TZoCCompCustomWdwState* state_;
  std::unique_ptr<TFormWindowWatch> watch_;
};

class TZoCCompCustomWdwState : public TComponent {
 public:
  explicit TZoCCompCustomWdwState(TComponent* owner);
  ~TZoCCompCustomWdwState() override;

  bool AutoSaveRestore = false;
  bool RecordOnChange = false;
  int MinimizeDelay = 100;  // ms before minimising during a restore
  TZoCCompWdwStateOptions Options = 0;
  bool IgnoreState() const { return Options & woIgnoreState; }
  void SetIgnoreState(bool v) { Options = v ? (Options | woIgnoreState) : (Options & ~woIgnoreState); }
  TZoCCompWdwStateReadEvent OnReadWdwState;

  // Restores the form's place and state from the store; before the form's
  // first showing, at that showing.
  void ApplyStoredPlacement();
  // Writes the form's current normal place and state to the store.
  void RecordPlacement();

  TForm* Form() const { return form_; }
  bool ShownOnce() const { return shownOnce_; }

 protected:
  // Reads the store; a value that is not stored stays as passed in.
  virtual void LoadStoredState(int& left, int& top, int& width, int& height, int& state) = 0;
  // LoadStoredState, then OnReadWdwState.
  virtual void LoadState(int& left, int& top, int& width, int& height, int& state);
  virtual void StoreState(int left, int top, int width, int height, int state) = 0;

 private:
  friend class TZoCCompWdwStateHook;
  void HookShowingChanged();
  void HookPlaceChanged();
  void HookDestroyed();
  void HookStateMessage(int state);
  void MinimizeNow();

  TForm* form_ = nullptr;
  TZoCCompWdwStateHook* hook_ = nullptr;
  bool shownOnce_ = false;
  bool restorePending_ = false;
  unsigned placeChanges_ = 0;
};

class TZoCCompRegWdwState : public TZoCCompCustomWdwState {
 public:
  explicit TZoCCompRegWdwState(TComponent* owner);

  TRegRootKey RootKey = rkCurrentUser;
  const std::string& SubKey() const { return subKey_; }
  // An empty key becomes "\Software\<executable file name>\Window\<form name>".
  void SetSubKey(const std::string& key);
  TZoCCompWdwStateGetRegData OnGetRegData;

 protected:
  void LoadStoredState(int& left, int& top, int& width, int& height, int& state) override;
  void StoreState(int left, int top, int width, int height, int state) override;

 private:
  void ResolveRegKey(TRegRootKey& rootKey, std::string& subKey);
  std::string subKey_;
};
