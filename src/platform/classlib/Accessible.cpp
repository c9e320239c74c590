#include "platform/classlib/Accessible.h"

#include "platform/classlib/Controls.h"
#include "platform/classlib/Forms.h"

namespace {

void TakeChildren(const TWinControl& c, std::vector<TControl*>& out) {
  for (int i = 0; i < c.ControlCount(); ++i) {
    TControl* child = c.Controls(i);
    if (child->AccessibleRole() != arNone)
      out.push_back(child);
    else if (auto* w = dynamic_cast<const TWinControl*>(child))
      TakeChildren(*w, out);
  }
}

}  // namespace

std::vector<TControl*> AccessibleChildren(const TWinControl& c) {
  std::vector<TControl*> out;
  TakeChildren(c, out);
  return out;
}

TControl* AccessibleParent(const TControl& c) {
  for (TWinControl* p = c.Parent(); p; p = p->Parent())
    if (dynamic_cast<TForm*>(p) || p->AccessibleRole() != arNone) return p;
  return nullptr;
}
