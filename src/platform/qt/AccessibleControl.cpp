#include "platform/qt/AccessibleControl.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/classlib/Forms.h"
#include "platform/classlib/QtBridge.h"
#include "platform/qt/AccessibleBridge.h"
#include "platform/qt/FormHost.h"

AccessibleControl::AccessibleControl(TControl* control) : control_(std::make_shared<TControl*>(control)) {}

bool AccessibleControl::isValid() const { return Control() && !Control()->Destroying(); }

QWindow* AccessibleControl::window() const {
  FormHost* host = isValid() ? AccessibleBridge::HostOf(Control()) : nullptr;
  return host ? host->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleControl::parent() const {
  if (!isValid()) return nullptr;
  TControl* p = AccessibleParent(*Control());
  return p ? AccessibleBridge::Instance()->InterfaceOf(p) : nullptr;
}

QAccessibleInterface* AccessibleControl::child(int index) const {
  auto* w = isValid() ? dynamic_cast<TWinControl*>(Control()) : nullptr;
  if (!w || index < 0) return nullptr;
  std::vector<QAccessibleInterface*> children = AccessibleBridge::Instance()->ChildrenOf(*w);
  return std::size_t(index) < children.size() ? children[std::size_t(index)] : nullptr;
}

int AccessibleControl::childCount() const {
  auto* w = isValid() ? dynamic_cast<TWinControl*>(Control()) : nullptr;
  return w ? int(AccessibleChildren(*w).size()) : 0;
}

int AccessibleControl::indexOfChild(const QAccessibleInterface* child) const {
  auto* w = isValid() ? dynamic_cast<TWinControl*>(Control()) : nullptr;
  if (!w || !child) return -1;
  std::vector<QAccessibleInterface*> children = AccessibleBridge::Instance()->ChildrenOf(*w);
  auto it = std::find(children.begin(), children.end(), child);
  return it == children.end() ? -1 : int(it - children.begin());
}

QAccessibleInterface* AccessibleControl::childAt(int x, int y) const {
  for (int i = 0, n = childCount(); i < n; ++i)
    if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
  return nullptr;
}

QString AccessibleControl::text(QAccessible::Text t) const {
  if (!isValid()) return {};
  switch (t) {
    case QAccessible::Name: return Latin1(Control()->AccessibleName());
    case QAccessible::Description: return Latin1(Control()->AccessibleDescription());
    case QAccessible::Value: return Latin1(Control()->AccessibleValue());
    default: return {};
  }
}

QRect AccessibleControl::rect() const {
  FormHost* host = isValid() ? AccessibleBridge::HostOf(Control()) : nullptr;
  if (!host) return {};
  const TPoint at = Control()->ClientToForm({0, 0});
  return QRect(host->mapToGlobal(QPoint(at.X, at.Y)), QSize(Control()->Width(), Control()->Height()));
}

QAccessible::Role AccessibleControl::RoleOf(TAccessibleRole role) {
  switch (role) {
    case arNone: return QAccessible::NoRole;
    case arWindow: return QAccessible::Window;
    case arDialog: return QAccessible::Dialog;
    case arLabel: return QAccessible::StaticText;
    case arButton: return QAccessible::Button;
    case arLink: return QAccessible::Link;
    case arGraphic: return QAccessible::Graphic;
    case arList: return QAccessible::List;
    case arListItem: return QAccessible::ListItem;
    case arRadioButton: return QAccessible::RadioButton;
    case arEditableText: return QAccessible::EditableText;
  }
  return QAccessible::NoRole;
}

QAccessible::Role AccessibleControl::role() const {
  return isValid() ? RoleOf(Control()->AccessibleRole()) : QAccessible::NoRole;
}

QAccessible::State AccessibleControl::StateOf(const TControl& c) {
  QAccessible::State s;
  const TForm* form = c.ParentForm();
  bool enabled = true;
  for (const TControl* p = &c; p; p = p->Parent()) enabled = enabled && p->Enabled();
  s.disabled = !enabled;
  // A control outside its window's client area (the magnifier's parts
  // below the compact window) is not on screen either.
  const TPoint at = c.ClientToForm({0, 0});
  const bool inside = form && !Bounds(at.X, at.Y, c.Width(), c.Height()).Intersect(form->ClientRect()).IsEmpty();
  s.invisible = !c.Showing() || !form || !form->Visible();
  s.offscreen = s.invisible || !inside;
  s.focusable = c.TabStop();
  s.focused = form && form->FocusedControl() == &c && !c.WindowedFocus() && form->Active();
  if (c.AccessibleRole() == arRadioButton) {
    s.checkable = true;
    s.checked = c.AccessibleChecked();
  }
  s.hasPopup = (c.AccessibleActions() & aaShowMenu) != 0;
  if (c.AccessibleRole() == arLink) s.linked = true;
  return s;
}

QAccessible::State AccessibleControl::state() const {
  if (!isValid()) {
    QAccessible::State s;
    s.invalid = true;
    return s;
  }
  return StateOf(*Control());
}

bool AccessibleControl::HasText() const {
  if (!isValid()) return false;
  const TAccessibleRole r = Control()->AccessibleRole();
  return r == arLabel || r == arLink;
}

void* AccessibleControl::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::ActionInterface && isValid() && Control()->AccessibleActions() != 0)
    return static_cast<QAccessibleActionInterface*>(this);
  if (t == QAccessible::TextInterface && HasText()) return static_cast<QAccessibleTextInterface*>(this);
  return nullptr;
}

QStringList AccessibleControl::actionNames() const {
  QStringList names;
  if (!isValid()) return names;
  const TAccessibleActions a = Control()->AccessibleActions();
  if (a & aaPress) names << pressAction();
  if (a & aaShowMenu) names << showMenuAction();
  if (a & aaSetFocus) names << setFocusAction();
  return names;
}

void AccessibleControl::doAction(const QString& actionName) {
  if (!isValid()) return;
  if (actionName == pressAction())
    AccessibleBridge::Instance()->RunAction(control_, aaPress);
  else if (actionName == showMenuAction())
    AccessibleBridge::Instance()->RunAction(control_, aaShowMenu);
  else if (actionName == setFocusAction())
    AccessibleBridge::Instance()->RunAction(control_, aaSetFocus);
}

QString AccessibleControl::localizedActionDescription(const QString& actionName) const {
  if (actionName == pressAction() && isValid() && Control()->AccessibleRole() == arLink)
    return Latin1(Control()->AccessibleValue());
  return QAccessibleActionInterface::localizedActionDescription(actionName);
}

void AccessibleControl::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = 0;
}

QString AccessibleControl::text(int startOffset, int endOffset) const {
  const QString all = text(QAccessible::Name);
  startOffset = std::clamp(startOffset, 0, int(all.size()));
  endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
  return all.mid(startOffset, endOffset - startOffset);
}

int AccessibleControl::characterCount() const { return int(text(QAccessible::Name).size()); }

QString AccessibleControl::attributes(int offset, int* startOffset, int* endOffset) const {
  (void)offset;
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}
