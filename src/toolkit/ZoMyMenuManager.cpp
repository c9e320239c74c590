// The menu styler's manager: one per process, so one styler (the master)
// can style the menus of every form of the program.
//
// Forms are taken over just before a popup menu shows (the class library
// tells its popup observers), which is the last moment at which it
// matters and costs nothing while no menu is open.
#include "toolkit/ZoMyMenu.h"

namespace {
TZoMyMenuManager* instance = nullptr;
}

TZoMyMenuManager* TZoMyMenuManager::Instance() { return instance; }

TZoMyMenuManager::TZoMyMenuManager() {
  instance = this;
  observer_ = AddPopupObserver([this](TPopupMenu& menu) { MenuAboutToPopup(menu); });
}

TZoMyMenuManager::~TZoMyMenuManager() {
  RemovePopupObserver(observer_);
  if (instance == this) instance = nullptr;
}

bool TZoMyMenuManager::Serves(const TComponent* form) const {
  return std::find(served_.begin(), served_.end(), form) != served_.end();
}

bool TZoMyMenuManager::HasOwnStyler(const TComponent* form) const {
  for (TZoMyMenu* s : stylers_)
    if (s->Owner() == form) return true;
  return false;
}

void TZoMyMenuManager::Register(TZoMyMenu* styler) {
  if (std::find(stylers_.begin(), stylers_.end(), styler) == stylers_.end()) stylers_.push_back(styler);
}

void TZoMyMenuManager::Unregister(TZoMyMenu* styler) {
  if (master_ == styler) HandOver(styler);
  stylers_.erase(std::remove(stylers_.begin(), stylers_.end(), styler), stylers_.end());
}

void TZoMyMenuManager::Elect(TZoMyMenu* candidate) {
  if (master_ || !candidate || !candidate->Active() || candidate->DisableSubclassing() || !candidate->CanApply())
    return;
  master_ = candidate;
}

void TZoMyMenuManager::HandOver(TZoMyMenu* leaving) {
  if (master_ != leaving) return;
  // The leaving master's handlers must not stay behind on other forms'
  // items: they would call a styler that is gone or no longer serves them.
  for (TForm* form : served_) {
    if (leaving->Active()) leaving->StyleForm(form, false);
    form->RemoveFreeNotification(leaving);
  }
  served_.clear();
  master_ = nullptr;
  for (TZoMyMenu* s : stylers_)
    if (s != leaving && s->Active() && !s->DisableSubclassing()) {
      master_ = s;
      break;
    }
  ServeWaitingForms();
}

void TZoMyMenuManager::ServeWaitingForms() {
  if (!master_ || !master_->Active() || serving_ || !Screen) return;
  serving_ = true;
  try {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* form = Screen->Forms(i);
      if (Serves(form) || form->Tag == kZoMyMenuOptOutTag || form->Loading() || form->Destroying() ||
          HasOwnStyler(form))
        continue;
      served_.push_back(form);
      form->FreeNotification(master_);
      master_->StyleForm(form, true);
    }
  } catch (...) {
    // A form that cannot be styled ends this pass; the next popup tries again.
  }
  serving_ = false;
}

void TZoMyMenuManager::MenuAboutToPopup(TPopupMenu& menu) {
  ServeWaitingForms();
  // AutoDetect: a menu that came to a styled form after its styling (or was
  // empty then) is styled when it first shows.
  TComponent* form = menu.Owner();
  if (!form || form->Tag == kZoMyMenuOptOutTag || menu.OwnerDraw()) return;
  TZoMyMenu* styler = nullptr;
  for (TZoMyMenu* s : stylers_)
    if (s->Owner() == form) styler = s;
  if (!styler && Serves(form)) styler = master_;
  if (styler && styler->Active() && styler->AutoDetect() && (styler->ZoMyControls() & ZoMySet(xcPopupMenu)))
    styler->StyleMenu(&menu, true);
}

void TZoMyMenuManager::Release(TComponent* form) {
  if (!Serves(form) || !master_) return;
  if (master_->Active()) master_->StyleForm(form, false);
  form->RemoveFreeNotification(master_);
  FormRemoved(form);
}

void TZoMyMenuManager::FormRemoved(TComponent* form) {
  served_.erase(std::remove(served_.begin(), served_.end(), form), served_.end());
}
