#include "desktop/ZoCCompWdwState.h"

#include <algorithm>
#include <cassert>

#include "platform/classlib/FormWindow.h"
#include "platform/os/RegIniFile.h"

namespace {

// The index ties a name to its value: LoadStoredState and StoreState list their values in this
// same order, so all three must change together.
constexpr const char* kValueNames[5] = {"Left", "Top", "Width", "Height", "State"};

// Checked before the component joins the form, so a refused component never
// appears among the form's components.
TComponent* CheckedOwner(TComponent* owner) {
  auto* form = dynamic_cast<TForm*>(owner);
  if (!form) throw ERvCustomWdwState("Window state components must be placed on a form");
  // This runs before the base constructor receives the owner, so the new component is not in the
  // list yet and cannot find itself.
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* other = dynamic_cast<TZoCCompCustomWdwState*>(form->Components(i)))
      throw ERvCustomWdwState("Only one window state component is permitted on a form: " + other->Name() +
                              " is already present on " + form->Name());
  return owner;
}

std::string ExeFileName() {
  std::string path = TApplication::ExeName();
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---------------------------------------------------------------- hook

TZoCCompWdwStateHook::TZoCCompWdwStateHook(TZoCCompCustomWdwState* state) : TWinControl(state), state_(state) {
  SetBounds(0, 0, 0, 0);
}

TZoCCompWdwStateHook::~TZoCCompWdwStateHook() = default;

void TZoCCompWdwStateHook::Attach(TForm* form) {
  SetParent(form);
  watch_ = std::make_unique<TFormWindowWatch>(form);
  watch_->OnShowingChanged = [this](bool) {
    try {
      state_->HookShowingChanged();
    } catch (const std::exception& e) {
      // The window is in the middle of being shown: report once it is up.
      std::string message = e.what();
      watch_->Post([message] {
        if (Application) Application->ShowException(message);
      });
    }
  };
  watch_->OnPlaceChanged = [this] { state_->HookPlaceChanged(); };
  watch_->OnWindowDestroyed = [this] {
    try {
      state_->HookDestroyed();
    } catch (...) {
      // Nothing can be shown any more while the window goes.
    }
  };
}

void TZoCCompWdwStateHook::PostState(int state) {
  if (watch_) watch_->Post([this, state] { state_->HookStateMessage(state); });
}

// ---------------------------------------------------------------- component

TZoCCompCustomWdwState::TZoCCompCustomWdwState(TComponent* owner) : TComponent(CheckedOwner(owner)) {
  form_ = static_cast<TForm*>(owner);
  if (!(ComponentState() & csDesigning)) {
    hook_ = new TZoCCompWdwStateHook(this);
    hook_->Attach(form_);
  }
}

TZoCCompCustomWdwState::~TZoCCompCustomWdwState() = default;

void TZoCCompCustomWdwState::HookShowingChanged() {
  if (shownOnce_) return;
  // Set before the restore below, because ApplyStoredPlacement tests this flag and would otherwise
  // only mark the restore as pending again.
  shownOnce_ = true;
  if (ComponentState() & csDesigning) return;
  if (AutoSaveRestore || restorePending_) ApplyStoredPlacement();
}

void TZoCCompCustomWdwState::HookPlaceChanged() {
  if (!RecordOnChange || !shownOnce_ || restorePending_ || !hook_ || !hook_->watch_) return;
  const unsigned change = ++placeChanges_;
  hook_->watch_->Post(
      [this, change] {
        if (change == placeChanges_) RecordPlacement();  // else a later change records it
      },
      kRecordDelayMs);
}

void TZoCCompCustomWdwState::HookDestroyed() {
  if (ComponentState() & csDesigning) return;
  if (AutoSaveRestore) RecordPlacement();
}

// The value may come straight from the store or a handler; anything outside 0 to 2 is ignored and
// the form keeps its state.
void TZoCCompCustomWdwState::HookStateMessage(int state) {
  switch (state) {
    case 0: form_->SetWindowState(wsNormal); break;
    case 1:
      // A timer rather than a wait: the event loop stays live meanwhile.
      if (MinimizeDelay > 0 && hook_ && hook_->watch_)
        hook_->watch_->Post([this] { MinimizeNow(); }, MinimizeDelay);
      else
        MinimizeNow();
      break;
    case 2: form_->SetWindowState(wsMaximized); break;
    default: break;
  }
}

void TZoCCompCustomWdwState::MinimizeNow() {
  if (Application && Application->MainForm() == form_)
    Application->Minimize();
  else
    form_->SetWindowState(wsMinimized);
}

void TZoCCompCustomWdwState::LoadState(int& left, int& top, int& width, int& height, int& state) {
  LoadStoredState(left, top, width, height, state);
  if (OnReadWdwState) OnReadWdwState(this, left, top, width, height, state);
}

void TZoCCompCustomWdwState::ApplyStoredPlacement() {
  assert(!(ComponentState() & csDesigning) && "ApplyStoredPlacement is not for the designer");
  if (!form_) return;
  if (!shownOnce_) {
    restorePending_ = true;
    return;
  }
  restorePending_ = false;
  // The present values go in as defaults for whatever the store lacks, and this untouched copy
  // serves to resolve kKeepCurrentValue afterwards.
  const int current[5] = {form_->Left(), form_->Top(), form_->Width(), form_->Height(), int(form_->WindowState())};
  int v[5] = {current[0], current[1], current[2], current[3], current[4]};
  LoadState(v[0], v[1], v[2], v[3], v[4]);
  // Must come before the arithmetic below: with left at 2147483647, left + width would overflow.
  for (int i = 0; i < 5; ++i)
    if (v[i] == kKeepCurrentValue) v[i] = current[i];
  int& left = v[0];
  int& top = v[1];
  int& width = v[2];
  int& height = v[3];
  int& state = v[4];

  if (Options & woIgnoreSize) {
    width = form_->Width();
    height = form_->Height();
  }
  // Ignoring the state means normal, not the present state: 0 is still posted at the end.
  if (Options & woIgnoreState) state = 0;
  if (Options & woFitWorkArea) {
    TRect wa = DesktopPrimaryWorkArea();
    if (!wa.IsEmpty()) {
      // The limits are the work area's extent measured from 0, as the
      // option always did.
      int w = wa.Width(), h = wa.Height();
      if (!(Options & woIgnoreSize)) {
        width = std::min(width, w);
        height = std::min(height, h);
      }
      // The position follows from the final size. In a work area 1920 wide, left 1800 and width
      // 400 give 1920 - 400 = 1520. Under woIgnoreSize a form 2000 wide gives -80, which the next
      // line raises to 0.
      if (left + width > w) left = w - width;
      if (left < 0) left = 0;
      if (top + height > h) top = h - height;
      if (top < 0) top = 0;
    }
  }
  TRect place = ReachablePlacement(Bounds(left, top, width, height), DesktopScreenRects(), DesktopPrimaryWorkArea());
  form_->SetBounds(place.Left, place.Top, place.Width(), place.Height());
  if (hook_) hook_->PostState(state);
}

void TZoCCompCustomWdwState::RecordPlacement() {
  assert(!(ComponentState() & csDesigning) && "RecordPlacement is not for the designer");
  if (!form_) return;
  TRect r = FormNormalBounds(form_);
  // MinimizeNow minimises the main form through the application, so the application is asked
  // before the form's own state.
  int state =
      (Application && Application->MainForm() == form_ && Application->Minimized()) ? 1 : int(form_->WindowState());
  StoreState(r.Left, r.Top, r.Width(), r.Height(), state);
}

// ---------------------------------------------------------------- registry store

TZoCCompRegWdwState::TZoCCompRegWdwState(TComponent* owner) : TZoCCompCustomWdwState(owner) {
  RootKey = rkCurrentUser;
  SetSubKey("");
}

// The default path uses the form's name at the time of the call; renaming the form later does not
// change it.
void TZoCCompRegWdwState::SetSubKey(const std::string& key) {
  if (key.empty() && !(ComponentState() & csDesigning)) {
    std::string formName = Form() ? Form()->Name() : std::string();
    subKey_ = "\\Software\\" + ExeFileName() + "\\Window\\" + formName;
    return;
  }
  subKey_ = key;
}

// The handler works on copies, so its changes hold for this one load or store and leave RootKey
// and subKey_ as they were.
void TZoCCompRegWdwState::ResolveRegKey(TRegRootKey& rootKey, std::string& subKey) {
  rootKey = RootKey;
  subKey = subKey_;
  if (OnGetRegData) OnGetRegData(rootKey, subKey);
}

void TZoCCompRegWdwState::LoadStoredState(int& left, int& top, int& width, int& height, int& state) {
  TRegRootKey root;
  std::string key;
  ResolveRegKey(root, key);
  // Only the current user's store exists here; any other root cannot be
  // opened, which leaves the values as they are.
  if (root != rkCurrentUser) return;
  TRegIniFile store(key);
  int* values[5] = {&left, &top, &width, &height, &state};
  // If ReadInteger throws on a value of another type, earlier values are already overwritten in
  // the caller's variables, but ApplyStoredPlacement is left before SetBounds and the form does
  // not move.
  for (int i = 0; i < 5; ++i)
    if (store.ValueExists("", kValueNames[i])) *values[i] = store.ReadInteger("", kValueNames[i], *values[i]);
}

void TZoCCompRegWdwState::StoreState(int left, int top, int width, int height, int state) {
  TRegRootKey root;
  std::string key;
  ResolveRegKey(root, key);
  if (root != rkCurrentUser) return;
  TRegIniFile store(key);
  const int values[5] = {left, top, width, height, state};
  for (int i = 0; i < 5; ++i) store.WriteInteger("", kValueNames[i], values[i]);
  store.UpdateFile();
}
