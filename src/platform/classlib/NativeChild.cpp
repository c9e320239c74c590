#include "platform/classlib/NativeChild.h"

#include <algorithm>

#include "platform/classlib/Forms.h"

namespace {

bool ShownInForm(const TControl* c) {
  // The form's own visibility is its window's business.
  for (; c && c->Parent(); c = c->Parent())
    if (!c->Visible()) return false;
  return c != nullptr;
}

bool EnabledInForm(const TControl* c) {
  for (; c; c = c->Parent())
    if (!c->Enabled()) return false;
  return true;
}

}  // namespace

TNativeChildControl::TNativeChildControl(TComponent* owner) : TWinControl(owner) {}

TNativeChildControl::~TNativeChildControl() = default;

QWidget* TNativeChildControl::ChildWidget() const { return child_ ? child_->Widget() : nullptr; }

void TNativeChildControl::SetChild(std::unique_ptr<INativeChild> child) {
  child_ = std::move(child);
  if (child_) child_->SetBeforeHostPaint([this] { SyncChild(); });
  SyncChild();
}

void TNativeChildControl::SetParent(TWinControl* parent) {
  TWinControl::SetParent(parent);
  SyncChild();
}

void TNativeChildControl::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  SyncChild();
}

void TNativeChildControl::SetVisible(bool v) {
  TWinControl::SetVisible(v);
  SyncChild();
}

void TNativeChildControl::SetEnabled(bool v) {
  TWinControl::SetEnabled(v);
  SyncChild();
}

void TNativeChildControl::Loaded() {
  TWinControl::Loaded();
  SyncChild();
}

void TNativeChildControl::SyncChild() {
  if (!child_ || !child_->Widget() || syncing_ || Destroying()) return;
  TForm* form = ParentForm();
  if (form && form->Destroying()) return;
  IFormHost* host = form ? form->Host() : nullptr;
  syncing_ = true;
  if (host != child_->Host()) child_->SetHost(host);
  if (host) {
    TRect r = ChildRect();
    TPoint o = ClientToForm({r.Left, r.Top});
    child_->Place(Bounds(o.X, o.Y, std::max(0, r.Width()), std::max(0, r.Height())), EnabledInForm(this),
                  ShownInForm(this) && !r.IsEmpty());
  }
  syncing_ = false;
  if (host && !created_ && !Loading()) {
    created_ = true;
    CreateWnd();
  }
}
