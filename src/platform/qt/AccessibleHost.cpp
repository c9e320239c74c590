#include "platform/qt/AccessibleHost.h"

#include <QMenu>

#include <algorithm>

#include "platform/classlib/QtBridge.h"
#include "platform/qt/AccessibleBridge.h"
#include "platform/qt/FormHost.h"

AccessibleHost::AccessibleHost(FormHost* host) : QAccessibleWidget(host, QAccessible::Window) {}

FormHost* AccessibleHost::Host() const { return isValid() ? static_cast<FormHost*>(widget()) : nullptr; }

QAccessible::Role AccessibleHost::role() const {
  FormHost* h = Host();
  return h && h->Form().AccessibleRole() == arDialog ? QAccessible::Dialog : QAccessible::Window;
}

QString AccessibleHost::text(QAccessible::Text t) const {
  FormHost* h = Host();
  if (h && t == QAccessible::Name) return Latin1(h->Form().AccessibleName());
  return QAccessibleWidget::text(t);
}

std::vector<QAccessibleInterface*> AccessibleHost::Children() const {
  FormHost* h = Host();
  if (!h) return {};
  std::vector<QAccessibleInterface*> children = AccessibleBridge::Instance()->ChildrenOf(h->Form());
  // An open popup menu belongs to the window that opened it: Qt's menu
  // object names the window as its parent, so the window lists it.
  for (QObject* o : h->children())
    if (auto* menu = qobject_cast<QMenu*>(o); menu && menu->isVisible())
      if (QAccessibleInterface* m = QAccessible::queryAccessibleInterface(menu)) children.push_back(m);
  return children;
}

int AccessibleHost::childCount() const { return int(Children().size()); }

QAccessibleInterface* AccessibleHost::child(int index) const {
  std::vector<QAccessibleInterface*> children = Children();
  return index >= 0 && std::size_t(index) < children.size() ? children[std::size_t(index)] : nullptr;
}

int AccessibleHost::indexOfChild(const QAccessibleInterface* child) const {
  std::vector<QAccessibleInterface*> children = Children();
  auto it = std::find(children.begin(), children.end(), child);
  return it == children.end() ? -1 : int(it - children.begin());
}

QAccessibleInterface* AccessibleHost::childAt(int x, int y) const {
  // The topmost first: the last painted, the menu above all.
  std::vector<QAccessibleInterface*> children = Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (!(*it)->state().invisible && (*it)->rect().contains(x, y)) return *it;
  return nullptr;
}

QAccessibleInterface* AccessibleHost::focusChild() const {
  FormHost* h = Host();
  if (!h) return nullptr;
  if (TControl* c = h->Form().FocusedControl(); c && !c->WindowedFocus())
    return AccessibleBridge::Instance()->InterfaceOf(c);
  return QAccessibleWidget::focusChild();
}
